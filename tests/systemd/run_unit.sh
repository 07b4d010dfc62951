#!/usr/bin/env bash
# Starts one instance of a template service the way systemd would, for a
# machine without a running systemd (a container, a CI runner):
#
#   run_unit.sh INSTANCE JOURNAL UNIT_FILE [DROP_IN...]
#
# Later files override the keys of earlier ones, as drop-ins do. It knows the
# few settings pakstat@.service uses and refuses any other, so a unit that
# grows a setting this stand-in would silently skip fails here first.
# stdout and stderr of the run are appended to JOURNAL; the exit status is the
# run's.
set -euo pipefail

(($# >= 3)) || {
  echo "usage: run_unit.sh INSTANCE JOURNAL UNIT_FILE [DROP_IN...]" >&2
  exit 2
}
instance=$1 journal=$2
shift 2

declare -A key
section=
for file in "$@"; do
  while IFS= read -r line || [[ -n $line ]]; do
    line=${line%$'\r'}
    [[ $line =~ ^[[:space:]]*([#\;].*)?$ ]] && continue
    if [[ $line =~ ^\[(.*)\]$ ]]; then
      section=${BASH_REMATCH[1]}
      continue
    fi
    [[ $line =~ ^([A-Za-z]+)=(.*)$ ]] || {
      echo "$file: cannot read: $line" >&2
      exit 2
    }
    key["$section.${BASH_REMATCH[1]}"]=${BASH_REMATCH[2]}
  done < "$file"
done

unescaped=$(systemd-escape --unescape -- "$instance")
path=$(systemd-escape --unescape --path -- "$instance")
expand() { # the specifiers the unit uses
  local s=$1 out=
  while [[ $s == *%* ]]; do
    out+=${s%%\%*}
    s=${s#*%}
    case ${s:0:1} in
      i) out+=$instance ;;
      I) out+=$unescaped ;;
      f) out+=$path ;;
      %) out+=% ;;
      *)
        echo "specifier %${s:0:1} not known here" >&2
        exit 2
        ;;
    esac
    s=${s:1}
  done
  printf '%s' "$out$s"
}

user=
for k in "${!key[@]}"; do
  v=$(expand "${key[$k]}")
  case $k in
    Unit.Description | Unit.Documentation | Install.*) ;;
    Unit.AssertPathIsDirectory)
      [[ -d $v ]] || {
        echo "assertion failed: $v is not a directory" >&2
        exit 1
      }
      ;;
    Service.Type) [[ $v == oneshot ]] || {
      echo "Type=$v not known here" >&2
      exit 2
    } ;;
    Service.WorkingDirectory) dir=$v ;;
    Service.ExecStart) exec_start=$v ;;
    Service.User) user=$v ;;
    Service.StandardInput) [[ $v == null ]] || {
      echo "StandardInput=$v not known here" >&2
      exit 2
    } ;;
    Service.StandardOutput | Service.StandardError) [[ $v == journal ]] || {
      echo "$k=$v not known here" >&2
      exit 2
    } ;;
    *)
      echo "$k not known here" >&2
      exit 2
      ;;
  esac
done
[[ -n ${exec_start:-} && -n ${dir:-} ]] || {
  echo "the unit needs ExecStart and WorkingDirectory" >&2
  exit 2
}
read -ra command <<< "$exec_start"
[[ ${command[0]} == /* ]] || {
  echo "ExecStart must name an absolute path: ${command[0]}" >&2
  exit 2
}

# The environment systemd gives a system service, with the user's names.
env=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
as_user=()
if [[ -n $user && $user != "$(id -un)" ]]; then
  home=$(getent passwd "$user" | cut -d: -f6)
  env+=(USER="$user" LOGNAME="$user" HOME="$home" SHELL=/bin/sh)
  as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups)
fi
cd "$dir"
"${as_user[@]}" env -i "${env[@]}" "${command[@]}" < /dev/null >> "$journal" 2>&1
