# The two commands of the README. Each installs what it needs first.
BUILD := build
# The build's own make need not announce the folders it works in.
MAKEFLAGS += --no-print-directory

.PHONY: run test deps

# Builds the program alone, and starts it as the installed quelvana command
# does, in the learner's own folder.
run: deps
	cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j$$(nproc) --target quelvana
	$(BUILD)/quelvana

test: deps
	tools/test.sh

deps:
	tools/install-deps.sh
