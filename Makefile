# The two commands: `make demo` runs the installer on the bundled demo
# package; `make test` runs every test. Both install what they need first.
BUILD ?= build

.PHONY: all build test demo clean

all: build

build:
	tools/configure $(BUILD)
	cmake --build $(BUILD)/win32
	cmake --build $(BUILD)/native

test:
	tools/test-all $(BUILD)

demo:
	tools/configure $(BUILD)
	cmake --build $(BUILD)/win32
	tools/demo $(BUILD)/win32

clean:
	rm -rf $(BUILD)/win32 $(BUILD)/native
