#!/bin/sh
# Runs a unit test with settings and data folders of its own, made fresh and
# removed after: tests run side by side, and one test's kept files (push
# keys, the last push owner, permissions) must not reach another, nor the
# user's own settings.
set -eu
folders=$(mktemp -d "${TMPDIR:-/tmp}/ordalis-unit.XXXXXX")
trap 'rm -rf "$folders"' EXIT INT TERM
XDG_CONFIG_HOME="$folders/config" XDG_DATA_HOME="$folders/data" "$@"
