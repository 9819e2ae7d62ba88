# The README's two commands under the names make users reach for first. Each
# script installs what it needs itself, so that a machine without make can run
# them directly.
# The build's own make need not announce the folders it works in.
MAKEFLAGS += --no-print-directory

.PHONY: run test

run:
	tools/run.sh

test:
	tools/test.sh
