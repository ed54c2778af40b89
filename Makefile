# Thin wrapper around CMake. `make test` runs the suite twice: a normal build
# and one under AddressSanitizer and UndefinedBehaviorSanitizer.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build test layers test-plain test-sanitized demo bench stress fuzz clean format format-check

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

# Processor time of a visit waiting 10 s for a key (a measurement, not a test).
bench: build
	build/mox-idle-bench build/mox . 10 INTERNAL
	build/mox-idle-bench build/mox . 10 FOSSIL

# The real program under load and faults: many nodes at once, kill -9 at
# random moments, the line dropped at every prompt (tools/stress).
NODES ?= 16
VISITS ?= 30
KILLS ?= 300
stress: build
	build/mox-stress --mox build/mox --source . --nodes $(NODES) --visits $(VISITS) --kills $(KILLS)

# Coverage-guided fuzzing of every reader of outside input (clang's libFuzzer
# with ASan and UBSan); FUZZ_SECONDS per target.
FUZZ_SECONDS ?= 60
fuzz:
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOX_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS)
	tools/fuzz.sh build-fuzz $(FUZZ_SECONDS)

format:
	clang-format -i $$(git ls-files '*.cc' '*.h')

clean:
	rm -rf build build-sanitize build-fuzz
