#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: when
# everything is already there it returns at once without touching apt.
set -euo pipefail

PACKAGES=(
  # toolchain and test frameworks
  build-essential cmake pkg-config clang libclang-rt-dev
  # the style checks of scripts/test.sh
  clang-format shellcheck
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # platform: X11 driver, text, pictures
  libx11-dev libxext-dev libfreetype-dev libfontconfig-dev libpng-dev zlib1g-dev libdeflate-dev
  # the start-up benchmark watches the first paint through the DAMAGE extension
  libxdamage-dev
  fonts-arphic-uming xfonts-wqy
  # characters the Song face lacks are drawn from another CJK face
  fonts-wqy-zenhei
  libgraphicsmagick++1-dev
  # the stand-in host's manifests
  nlohmann-json3-dev
  # desktop entry check
  desktop-file-utils
  # video component
  libmlt++-dev libmlt-dev libmlt7 melt ffmpeg
  # the video component decodes clips and encodes exports with FFmpeg's libraries
  libavcodec-dev libavformat-dev libswscale-dev libswresample-dev libavutil-dev
  # disc authoring tools: the export tests check that VCD, SVCD and DVD files are accepted
  vcdimager dvdauthor
  # a real client: the MP4 exports are played in headless Chromium
  chromium
  # end-to-end tests under a virtual display
  xvfb xdotool x11-apps x11-utils faketime
  # a real iCalendar reader for the test of lunarcal's --ics file
  python3-icalendar
  # the Debian packages: built by dpkg-buildpackage with debhelper, checked by
  # lintian; appstreamcli checks Lunadesk's metainfo
  dpkg-dev debhelper lintian appstream
  # cal, against which lunarcal's cal-style arguments are tested
  ncal
  # the number readers are tested in a comma-decimal locale (generated below)
  locales
)

# The comma-decimal locale those tests switch to.
have_comma_locale() { locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; }

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -ne 0 ]; then
  echo "install-deps: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! have_comma_locale; then
  echo "install-deps: generating the de_DE.UTF-8 locale" >&2
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
