#!/usr/bin/env bash
# Builds the Debian package of pakstat and checks it with lintian:
#
#   packaging/build_deb.sh [BUILD_DIR [OUT_DIR]]    (make deb)
#
# The version is the project's one version number, in CMakeLists.txt. The
# package holds the program, its manual page, the README, a copyright file
# and the systemd units.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build-deb}
OUT=${2:-$ROOT/out}
JOBS=${JOBS:-$(nproc)}
cd "$ROOT"

version=$(sed -n 's/^project(pakstat VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n $version ]] || {
  echo "no version in CMakeLists.txt" >&2
  exit 1
}
arch=$(dpkg --print-architecture)
maintainer="pakstat maintainers <maintainers@pakstat.example>"
# The date of the last commit, so the same sources give the same package.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2> /dev/null || date +%s)}

# Linked against the shared libraries and with Debian's hardening flags, as
# Debian wants a program; none of them changes what a run prints.
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DPAKSTAT_STATIC=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" > /dev/null
cmake --build "$BUILD" --target pakstat -j "$JOBS"

# Where dpkg-shlibdeps looks for a package's files.
tree=$BUILD/deb
stage=$tree/debian/pakstat
rm -rf "$tree"
mkdir -p "$tree/debian"
printf 'Source: pakstat\n\nPackage: pakstat\nArchitecture: any\n' > "$tree/debian/control"
make --no-print-directory install-files BUILD="$BUILD" DESTDIR="$stage" PREFIX=/usr \
  SYSTEMD_UNIT_DIR=/lib/systemd/system
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage/usr/bin/pakstat"
gzip -9n "$stage/usr/share/man/man1/pakstat.1"

doc=$stage/usr/share/doc/pakstat
install -D -m 644 README.md "$doc/README.md"
install -m 644 packaging/copyright "$doc/copyright"
{
  printf 'pakstat (%s) unstable; urgency=medium\n\n' "$version"
  printf '  * Version %s of pakstat, built from its sources.\n\n' "$version"
  printf ' -- %s  %s\n' "$maintainer" "$(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n > "$doc/changelog.gz"

# The libraries a shared build needs (none when it is linked statically).
mkdir -p "$stage/DEBIAN"
depends=
if readelf -d "$stage/usr/bin/pakstat" | grep -q NEEDED; then
  depends=$(cd "$tree" && dpkg-shlibdeps -O debian/pakstat/usr/bin/pakstat |
    sed -n 's/^shlibs:Depends=//p')
fi

{
  echo "Package: pakstat"
  echo "Version: $version"
  echo "Architecture: $arch"
  echo "Maintainer: $maintainer"
  echo "Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)"
  [[ -z $depends ]] || echo "Depends: $depends"
  echo "Recommends: cups-client"
  echo "Section: hamradio"
  echo "Priority: optional"
  echo "Description: monthly log analysis for a packet-radio bulletin board"
  echo " pakstat reads the event log of a packet-radio bulletin board and writes a"
  echo " four-page report of the month: connects by day and hour, connect time,"
  echo " link failures, the time the board was off line, messages, ports and"
  echo " channels, file transfers, and one row of figures for every user."
  echo " It can then move the analysed month out of the log into an archive."
  echo " ."
  echo " The systemd units pakstat@.service and pakstat@.timer run it in a board's"
  echo " directory on the first of every month."
} > "$stage/DEBIAN/control"
(cd "$stage" && find . -type f ! -path './DEBIAN/*' -printf '%P\0' | LC_ALL=C sort -z |
  xargs -0 md5sum) > "$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

mkdir -p "$OUT"
rm -f "$OUT"/pakstat_*.deb
deb=$OUT/pakstat_${version}_$arch.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb"

if command -v lintian > /dev/null; then
  # Errors fail the build; warnings are shown.
  lintian --fail-on error --display-info "$deb"
else
  echo "lintian not installed: the package was not checked"
fi
echo "$deb"
