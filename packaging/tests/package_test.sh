#!/usr/bin/env bash
# The Debian packages as Debian builds them and a user gets them, without
# installing anything:
#   package_test.sh SOURCE_TREE SCRATCH_DIR VERSION PICTURE_CHECKER
# builds the three packages with dpkg-buildpackage from a copy of the tree
# (packaging/build_packages.sh, on two cores, without the tests, which the
# suite runs itself), checks their fields, dependency closures, files, links,
# manual pages, metadata and lintian's verdict, extracts them with dpkg-deb
# into a scratch root and runs the extracted programs from there: lunarcal,
# Lunadesk (headless, with its packaged pictures) and an export through the
# extracted photoloom-host and Reelwright.
set -euo pipefail
source_tree=$1
scratch=$2
version=$3
checker=$4
packaging=$(dirname "$0")/..
fail() {
  echo "package: FAILED: $*" >&2
  exit 1
}

DEB_BUILD_OPTIONS="nocheck parallel=2" bash "$packaging/build_packages.sh" "$source_tree" "$scratch" ||
  fail "dpkg-buildpackage"
arch=$(dpkg --print-architecture)
lunadesk=$scratch/lunadesk_${version}_$arch.deb
export=$scratch/photoloom-export_${version}_$arch.deb
tools=$scratch/photoloom-tools_${version}_all.deb
for deb in "$lunadesk" "$export" "$tools"; do
  [ -f "$deb" ] || fail "no $(basename "$deb") among: $(cd "$scratch" && ls ./*.deb)"
done
# Nothing else but their debug symbols.
others=$(cd "$scratch" && find . -maxdepth 1 -name '*.deb' | grep -vE '^./(lunadesk|photoloom-export|photoloom-tools)_|-dbgsym_') || true
[ -z "$others" ] || fail "other packages: $others"

field() { dpkg-deb -f "$1" "$2"; }
for deb in "$lunadesk" "$export" "$tools"; do
  [ "$(field "$deb" Version)" = "$version" ] || fail "$(basename "$deb"): Version is $(field "$deb" Version)"
done
has() {  # has DEB FIELD TEXT...: the field names each text
  local deb=$1 name=$2
  shift 2
  for want in "$@"; do
    field "$deb" "$name" | grep -qF -- "$want" || fail "$(basename "$deb"): $name lacks $want: $(field "$deb" "$name")"
  done
}
has "$lunadesk" Depends 'fonts-arphic-uming' 'libc6 (>=' 'libgraphicsmagick' 'libx11-6'
has "$lunadesk" Recommends xfonts-wqy
has "$export" Depends 'fonts-arphic-uming' 'libmlt7 (>=' 'libavcodec' 'libc6 (>='
has "$export" Recommends xvfb
has "$tools" Depends "lunadesk (>= $version)" "photoloom-export (>= $version)"

# The dependency closure, from the package lists (apt-cache reads, installs
# nothing): Lunadesk's has no MLT and no FFmpeg; the export's has them, which
# shows that the search finds them.
closure() {
  local names
  names=$(field "$1" Depends | tr ',|' '\n' | sed 's/(.*)//; s/:any//; s/ //g' | grep -v '^$')
  # shellcheck disable=SC2086
  apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
    --no-enhances $names | grep -v '^ ' | grep -v '^<' | sort -u
}
closure "$lunadesk" >"$scratch/lunadesk.closure"
closure "$export" >"$scratch/export.closure"
if grep -E '^(libmlt|libav|libsw|libpostproc|ffmpeg|melt)' "$scratch/lunadesk.closure"; then
  fail "lunadesk's dependency closure holds MLT or FFmpeg (above)"
fi
grep -q '^libmlt7$' "$scratch/export.closure" && grep -q '^libavcodec' "$scratch/export.closure" ||
  fail "photoloom-export's closure lacks libmlt7 or libavcodec: the closure is not what it seems"

if command -v lintian >/dev/null; then
  # Debian's build flags are in: no hardening tag of any level, and no
  # error or warning at all.
  lintian --pedantic --display-info "$lunadesk" "$export" "$tools" >"$scratch/lintian.log" 2>&1 || true
  if grep -E '^(E|W): |hardening' "$scratch/lintian.log"; then
    fail "lintian (above; the whole report is $scratch/lintian.log)"
  fi
else
  echo "package: lintian is not installed; its check is left out" >&2
fi

root=$scratch/root
for deb in "$lunadesk" "$export" "$tools"; do
  dpkg-deb -x "$deb" "$root"
  # Installed-Size counts each file once, in whole KiB; links and folders
  # count as links and folders (1 KiB each at most), not as what they lead to.
  kib=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv | awk '{ n++; s += int(($3 + 1023) / 1024) } END { print s + 0, n + 0 }')
  read -r files entries <<<"$kib"
  size=$(field "$deb" Installed-Size)
  [ "$size" -ge "$files" ] && [ "$size" -le $((files + entries + 8)) ] ||
    fail "$(basename "$deb"): Installed-Size $size KiB for $files KiB of files"
  # Every time stamp comes from the changelog (SOURCE_DATE_EPOCH), none from the build.
  epoch=$(dpkg-parsechangelog -l "$source_tree/debian/changelog" -S Timestamp)
  newest=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time | awk '{ print $4 "T" $5 }' | sort | tail -1)
  [ "$(date -u -d "${newest/T/ }" +%s)" -le "$epoch" ] || fail "$(basename "$deb") holds a file of $newest, after the changelog's date"
done

home=usr/libexec/photoloom-tools
for command in lunadesk lunarcal reelwright photoloom-host; do
  link=$(readlink "$root/usr/bin/$command") || fail "usr/bin/$command is not a link"
  [ "$link" = "../libexec/photoloom-tools/$command/$command" ] || fail "usr/bin/$command points to $link"
  [ -x "$root/$home/$command/$command" ] || fail "$home/$command/$command is not an executable"
  if ldd "$root/$home/$command/$command" | grep -q 'not found'; then
    fail "$command lacks libraries: $(ldd "$root/$home/$command/$command" | grep 'not found')"
  fi
  page=$root/usr/share/man/man1/$command.1.gz
  [ -f "$page" ] || fail "no manual page for $command"
  zcat "$page" | grep -qF "photoloom-tools $version" || fail "the manual page of $command lacks version $version"
  for section in 'EXIT STATUS' EXAMPLES; do
    zcat "$page" | grep -qx ".SH \"*$section\"*" || fail "the manual page of $command has no $section section"
  done
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || true
  [ -z "$warnings" ] || fail "the manual page of $command: $warnings"
done
zcat "$root/usr/share/man/man1/photoloom-host.1.gz" | grep -qx '.SH MANIFEST' || fail "photoloom-host(1) has no MANIFEST section"

# The pictures lie under share; the program finds them beside itself.
[ "$(readlink "$root/$home/lunadesk/PictureFile")" = ../../../share/lunadesk/PictureFile ] ||
  fail "$home/lunadesk/PictureFile is not a link to share/lunadesk/PictureFile"
for f in usr/share/lunadesk/PictureFile/BackGroud.bmp usr/share/lunadesk/PictureFile/bt_control_min.png \
         usr/share/lunadesk/PictureFile/bt_control_close.png usr/share/lunadesk/PictureFile/50x20button.png \
         usr/share/applications/lunadesk.desktop usr/share/icons/hicolor/64x64/apps/lunadesk.png \
         usr/share/metainfo/com.photoloom.lunadesk.metainfo.xml; do
  [ -f "$root/$f" ] || fail "$f is not in the packages"
done
outside=$(find "$root/usr" -path "$root/usr/share" -prune -o -type f \( -name '*.png' -o -name '*.bmp' \) -print)
[ -z "$outside" ] || fail "pictures outside /usr/share: $outside"
for package in lunadesk photoloom-export photoloom-tools; do
  doc=$root/usr/share/doc/$package
  [ -f "$doc/copyright" ] || fail "$package has no copyright file"
  zcat "$doc/changelog.gz" | head -1 | grep -qF "photoloom-tools ($version)" ||
    fail "$package: the changelog's first entry is not version $version"
done
for package in lunadesk photoloom-export; do
  [ -f "$root/usr/share/doc/$package/README" ] || fail "$package has no README"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/lunadesk.desktop" || fail "the desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --pedantic --no-net --no-color "$root/usr/share/metainfo/com.photoloom.lunadesk.metainfo.xml" \
    >"$scratch/appstream.log" 2>&1 || { cat "$scratch/appstream.log" >&2; fail "the metainfo"; }
  grep -qE '^[EWIP]: ' "$scratch/appstream.log" && { cat "$scratch/appstream.log" >&2; fail "the metainfo is not clean"; }
fi

# The programs, extracted.
out=$("$root/usr/bin/lunarcal" 2020-10-01) || fail "lunarcal ended with status $?"
[ "$out" = "2020-10-01 星期四  庚子 鼠年  八月十五  中秋节" ] || fail "lunarcal 2020-10-01 printed: $out"
[ "$("$root/usr/bin/lunarcal" 10 2020)" = "$("$root/usr/bin/lunarcal" 2020-10)" ] || fail "lunarcal 10 2020"

# Lunadesk through its link, headless for a moment; the picture of its window.
run_lunadesk() {
  mkdir -p "$2"
  env -u DISPLAY PLATFORM_DRIVER=headless PLATFORM_SNAPSHOT_DIR="$2" PLATFORM_HEADLESS_EXIT_AFTER_MS=300 "$1" \
    2>"$scratch/err" || fail "$1 ended with status $? ($(head -3 "$scratch/err"))"
  shots=("$2"/*.png)
  [ -f "${shots[0]}" ] || fail "$1 showed no window"
}
pictures=$root/usr/share/lunadesk/PictureFile
run_lunadesk "$root/usr/bin/lunadesk" "$scratch/shots"
/usr/bin/python3 "$checker" "${shots[0]}" "$pictures" || fail "Lunadesk's window does not show its packaged pictures"
# The check tells a window without those pictures apart.
mv "$pictures" "$scratch/PictureFile.aside"
run_lunadesk "$root/usr/bin/lunadesk" "$scratch/bare-shots"
if /usr/bin/python3 "$checker" "${shots[0]}" "$scratch/PictureFile.aside" 2>/dev/null; then
  fail "the picture check also passes a window drawn without PictureFile"
fi
mv "$scratch/PictureFile.aside" "$pictures"

# On a display, Lunadesk's window carries the name the desktop entry gives as
# StartupWMClass (the instance part of WM_CLASS), by which docks group it
# with its launcher.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/lunadesk.desktop")
if [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null; then
  PLATFORM_DRIVER=x11 "$root/usr/bin/lunadesk" 2>"$scratch/x11.err" &
  pid=$!
  found=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --classname "^$wm_class\$" 2>/dev/null | head -1) || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$found" ] || fail "no window with the WM_CLASS name $wm_class (StartupWMClass) from lunadesk"
else
  echo "package: no display; the window class check is left out" >&2
fi

# The extracted host exports through the extracted Reelwright, found from
# its own folder (no other Reelwright on the PATH or in the environment).
if [ -n "${DISPLAY:-}" ] || command -v Xvfb >/dev/null; then
  media=$scratch/media
  mkdir "$media"
  ffmpeg -loglevel error -f lavfi -i color=c=blue:s=352x288 -frames:v 1 "$media/bg.png"
  ffmpeg -loglevel error -f lavfi -i color=c=red:s=352x288 -frames:v 1 "$media/clip.png"
  env -u PHOTOLOOM_REELWRIGHT PATH=/usr/bin:/bin "$root/usr/bin/photoloom-host" newone --no-window \
    --background "$media/bg.png" --clip "$media/clip.png" --output "$media/out.avi" >"$scratch/host.log" 2>&1 ||
    fail "photoloom-host ended with status $? ($(tail -3 "$scratch/host.log"))"
  [ -s "$media/out.avi" ] || fail "photoloom-host wrote no video"
else
  echo "package: no display and no Xvfb; the export through the extracted host is left out" >&2
fi
echo "package: all passed ($(cd "$scratch" && echo ./*.deb))"
