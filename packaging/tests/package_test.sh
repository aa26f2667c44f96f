#!/usr/bin/env bash
# The Debian package as a user gets it, without installing it:
#   package_test.sh CPACK CPACK_CONFIG VERSION PICTURE_CHECKER
# makes the package from the build tree with CPack, checks its fields and
# files (lintian too, where it is installed), extracts it with dpkg-deb into
# a scratch root and runs the extracted lunarcal and Lunadesk (headless) from
# there; Lunadesk's window must show the packaged PictureFile's background
# and buttons. The extracted photoloom-host then exports two pictures through
# the extracted Reelwright.
set -euo pipefail
cpack=$1
config=$2
version=$3
checker=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/photoloom-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package: FAILED: $*" >&2
  exit 1
}

"$cpack" -G DEB --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$work"/out/photoloom-tools_"$version"_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no photoloom-tools_${version}_*.deb in $(ls "$work/out")"
deb=${debs[0]}

# Fields: the version from the build, the libraries found by dpkg-shlibdeps
# and what the programs open by path.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = photoloom-tools ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
for want in 'fonts-arphic-uming' 'libmlt7 (>=' 'libc6 (>=' 'libgraphicsmagick'; do
  field Depends | grep -qF "$want" || fail "Depends lacks $want: $(field Depends)"
done
for want in xfonts-wqy xvfb; do
  field Recommends | grep -qF "$want" || fail "Recommends lacks $want: $(field Recommends)"
done

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log" >&2; fail "lintian"; }
else
  echo "package: lintian is not installed; its check is left out" >&2
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
home=usr/lib/photoloom-tools
for f in $home/lunadesk/PictureFile/BackGroud.bmp $home/lunadesk/PictureFile/bt_control_min.png \
         $home/lunadesk/PictureFile/bt_control_close.png $home/lunadesk/PictureFile/50x20button.png \
         usr/share/applications/lunadesk.desktop usr/share/icons/hicolor/64x64/apps/lunadesk.png \
         usr/share/doc/photoloom-tools/copyright usr/share/doc/photoloom-tools/README.md; do
  [ -f "$root/$f" ] || fail "$f is not in the package"
done
zcat "$root/usr/share/doc/photoloom-tools/changelog.gz" | head -1 | grep -qF "photoloom-tools ($version)" ||
  fail "the changelog's first entry is not version $version"
for command in lunadesk reelwright photoloom-host lunarcal; do
  link=$(readlink "$root/usr/bin/$command") || fail "usr/bin/$command is not a link"
  [ "$link" = "../lib/photoloom-tools/$command/$command" ] || fail "usr/bin/$command points to $link"
  [ -x "$root/$home/$command/$command" ] || fail "$home/$command/$command is not an executable"
  if ldd "$root/$home/$command/$command" | grep -q 'not found'; then
    fail "$command lacks libraries: $(ldd "$root/$home/$command/$command" | grep 'not found')"
  fi
  page=$root/usr/share/man/man1/$command.1.gz
  [ -f "$page" ] || fail "no manual page for $command"
  zcat "$page" | grep -qF "photoloom-tools $version" || fail "the manual page of $command lacks version $version"
done
# The host finds Reelwright in its folder's neighbour.
[ -x "$root/$home/photoloom-host/../reelwright/reelwright" ] || fail "Reelwright is not beside the host's folder"

out=$("$root/usr/bin/lunarcal" 2020-10-01) || fail "lunarcal ended with status $?"
[ "$out" = "2020-10-01 星期四  庚子 鼠年  八月十五  中秋节" ] || fail "lunarcal 2020-10-01 printed: $out"

# Lunadesk through its link, headless for a moment; the picture of its window.
run_lunadesk() {
  mkdir -p "$2"
  env -u DISPLAY PLATFORM_DRIVER=headless PLATFORM_SNAPSHOT_DIR="$2" PLATFORM_HEADLESS_EXIT_AFTER_MS=300 "$1" \
    2>"$work/err" || fail "$1 ended with status $? ($(head -3 "$work/err"))"
  shots=("$2"/*.png)
  [ -f "${shots[0]}" ] || fail "$1 showed no window"
}
pictures=$root/$home/lunadesk/PictureFile
run_lunadesk "$root/usr/bin/lunadesk" "$work/shots"
/usr/bin/python3 "$checker" "${shots[0]}" "$pictures" || fail "Lunadesk's window does not show its packaged pictures"
# The check tells a window without those pictures apart.
mv "$pictures" "$work/PictureFile.aside"
run_lunadesk "$root/usr/bin/lunadesk" "$work/bare-shots"
if /usr/bin/python3 "$checker" "${shots[0]}" "$work/PictureFile.aside" 2>/dev/null; then
  fail "the picture check also passes a window drawn without PictureFile"
fi
# The extracted host exports through the extracted Reelwright, found from
# its own folder (no other Reelwright on the PATH or in the environment).
if [ -n "${DISPLAY:-}" ] || command -v Xvfb >/dev/null; then
  media=$work/media
  mkdir "$media"
  ffmpeg -loglevel error -f lavfi -i color=c=blue:s=352x288 -frames:v 1 "$media/bg.png"
  ffmpeg -loglevel error -f lavfi -i color=c=red:s=352x288 -frames:v 1 "$media/clip.png"
  env -u PHOTOLOOM_REELWRIGHT PATH=/usr/bin:/bin "$root/usr/bin/photoloom-host" newone --no-window \
    --background "$media/bg.png" --clip "$media/clip.png" --output "$media/out.avi" >"$work/host.log" 2>&1 ||
    fail "photoloom-host ended with status $? ($(tail -3 "$work/host.log"))"
  [ -s "$media/out.avi" ] || fail "photoloom-host wrote no video"
else
  echo "package: no display and no Xvfb; the export through the extracted host is left out" >&2
fi
echo "package: all passed ($(basename "$deb"))"
