# The two commands of the README. Each installs what it needs first.
BUILD := build

.PHONY: run test deps

run: deps
	cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j$$(nproc)
	tools/run.sh $(BUILD)/src/app/quelvana

test: deps
	tools/test.sh

deps:
	tools/install-deps.sh
