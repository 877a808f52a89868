#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop gets: the
# program, the desktop entry and the metainfo (both validated by the desktop's own
# tools), the icons and the manual page.
#   install_check.sh BUILD_DIR
set -euo pipefail

build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

log="$stage/install.log"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$log"
root="$stage/usr"
id=org.quillon.Spinhall

fail() {
  echo "install check: $*" >&2
  exit 1
}

# Each file once: a file installed by two rules is one rule too many.
twice=$(sed -n 's/^-- \(Installing\|Up-to-date\): //p' "$log" | sort | uniq -d)
[ -z "$twice" ] || fail "installed more than once: $twice"

[ -x "$root/bin/spinhall" ] || fail "no program in bin"
"$root/bin/spinhall" --version | grep -q '^Spinhall v' || fail "the installed program does not run"

desktop="$root/share/applications/$id.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
grep -q '^Exec=spinhall %F$' "$desktop" || fail "the desktop entry does not pass files"
grep -q "^Icon=$id\$" "$desktop" || fail "the desktop entry names another icon"

metainfo="$root/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "no metainfo"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refused $metainfo"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches another entry"
grep -q '<image>http.*main-window.png</image>' "$metainfo" || fail "the metainfo has no screenshot"
# Software centres offer the program for what the metainfo lists: every type the desktop
# entry opens.
for type in $(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' '); do
  grep -qF "<mediatype>$type</mediatype>" "$metainfo" || fail "the metainfo lacks the media type $type"
done

for size in 48 128 256; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # The PNG header's width and height.
  dims=$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')
  printf -v want '%08x%08x' "$size" "$size"
  [ "$dims" = "$want" ] || fail "the ${size}x${size} icon is $dims"
done
svg="$root/share/icons/hicolor/scalable/apps/$id.svg"
[ -f "$svg" ] || fail "no scalable icon"
grep -q '<svg' "$svg" || fail "the scalable icon is not SVG"

man="$root/share/man/man1/spinhall.1"
[ -f "$man" ] || fail "no manual page"
for section in SPINHALL_AUDIO SPINHALL_HOME '\-\-render\-mix' '\-\-seconds' '\-\-cue' FILES; do
  grep -qF -- "$section" "$man" || fail "the manual page lacks $section"
done
echo "install check: everything in place under $root"
