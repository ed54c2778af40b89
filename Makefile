# Thin wrapper around CMake. `make test` runs the suite twice: a normal build
# and one under AddressSanitizer and UndefinedBehaviorSanitizer.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build test layers test-plain test-sanitized demo bench clean format format-check

all: build

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS)

test: layers test-plain test-sanitized

# Every include points down a layer.
layers:
	tools/check_layers.sh

test-plain: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-sanitized:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMOX_SANITIZE=ON >/dev/null
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

demo: build
	tools/demo.sh build

# Measurements, not tests: the processor time of a visit waiting 10 s for a
# key; of a scripted 200-key walk; and lock hold times and processor time of a
# short visit on boards of 4 to 100,000 players.
bench: build
	build/mox-idle-bench build/mox . 10 INTERNAL
	build/mox-idle-bench build/mox . 10 FOSSIL
	build/mox-walk-bench build/mox . walk
	build/mox-walk-bench build/mox . sizes 5

format:
	clang-format -i $$(git ls-files '*.cc' '*.h')

clean:
	rm -rf build build-sanitize
