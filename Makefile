# Thin wrapper around CMake. `make test` runs the suite twice: a normal build
# and one under AddressSanitizer and UndefinedBehaviorSanitizer.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build test layers test-plain test-sanitized demo bench stress stress-share fuzz clean format format-check install uninstall

all: build

# Everything: the program, the tools, and the test suite when GoogleTest is
# found (the program and the tools build without it).
build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOX_REQUIRE_GTEST=OFF >/dev/null
	cmake --build build -j $(JOBS)

test: layers format-check test-plain test-sanitized

# Every include points down a layer.
layers:
	tools/check_layers.sh

test-plain:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOX_REQUIRE_GTEST=ON >/dev/null
	cmake --build build -j $(JOBS)
	cd build && ctest --output-on-failure -j $(JOBS)

test-sanitized:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMOX_SANITIZE=ON -DMOX_REQUIRE_GTEST=ON >/dev/null
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

# Only what the demo runs is built, quietly: the game starts as soon as mox is.
demo:
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOX_REQUIRE_GTEST=OFF >/dev/null
	@echo "Building mox (the log is build/demo-build.log)..."
	@cmake --build build -j $(JOBS) --target mox mox-records >build/demo-build.log 2>&1 \
		|| { cat build/demo-build.log; exit 1; }
	@tools/sysop/demo.sh build

# Measurements, not tests: the processor time and wake-ups of a visit waiting
# 20 s for a key; the console's bytes against the caller's for a scripted walk;
# the processor time of a scripted 200-key walk; and lock hold times and
# processor time of a short visit on boards of 4 to 100,000 players.
bench: build
	build/mox-idle-bench build/mox . 20 INTERNAL
	build/mox-idle-bench build/mox . 20 FOSSIL
	build/mox-console-bench build/mox . 80 25
	build/mox-console-bench build/mox . 60 20
	build/mox-walk-bench build/mox . walk
	build/mox-walk-bench build/mox . sizes 5

# The program and mox-records alone are built (no GoogleTest needed); both
# (stripped), the manual page and the module's files go into MODULE_DIR, where
# a file edited there is kept and the new one written beside it as NAME.new.
# INSTALL_BUILD is another build directory and INSTALL_CONFIGURE more
# configure options (tests/tools/build_without_gtest.sh uses both).
INSTALL_BUILD ?= build
INSTALL_CONFIGURE ?=
install:
	@test -n "$(MODULE_DIR)" || { echo "usage: make install MODULE_DIR=/path/to/module"; exit 2; }
	cmake -S . -B $(INSTALL_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOX_REQUIRE_GTEST=OFF $(INSTALL_CONFIGURE)
	cmake --build $(INSTALL_BUILD) -j $(JOBS) --target mox mox-records
	tools/sysop/install.sh $(INSTALL_BUILD)/mox $(INSTALL_BUILD)/mox-records doc/mox.1 module "$(MODULE_DIR)"

# Takes away what make install put into MODULE_DIR, keeping the board's data
# (mox.pd, mox.fir) and every file edited there.
uninstall:
	@test -n "$(MODULE_DIR)" || { echo "usage: make uninstall MODULE_DIR=/path/to/module"; exit 2; }
	tools/sysop/uninstall.sh "$(MODULE_DIR)"

# The real program under load and faults: many nodes at once, kill -9 at
# random moments, the line dropped at every prompt, and the whole castle
# with the players' deeds on each other (tools/stress). With
# SHARE=model or SHARE=sshfs the board is one folder mounted twice, odd nodes
# through one mount and even nodes through the other, as nodes on two
# machines share a board's folder: through the share model (tools/nfs_model,
# SHARE_MODEL_OPTIONS handed to it) or through sshfs from an sshd of its own
# on 127.0.0.1 (SSHFS_OPTIONS replacing the mount options).
NODES ?= 16
VISITS ?= 30
KILLS ?= 300
SHARE ?=
SHARE_SCRIPT = tools/stress/stress_share_$(or $(SHARE),model).sh
# SANITIZE=1 runs the stress against the ASan/UBSan build of mox: a
# sanitizer's report ends that visit with an error, which the stress reports.
SANITIZE ?=
stress: build
ifneq ($(SANITIZE),)
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMOX_SANITIZE=ON -DMOX_REQUIRE_GTEST=ON >/dev/null
	cmake --build build-sanitize -j $(JOBS) --target mox
	ASAN_OPTIONS=detect_leaks=1 build/mox-stress --mox build-sanitize/mox --source . \
	  --nodes $(NODES) --visits $(VISITS) --kills $(KILLS)
else ifeq ($(SHARE),)
	build/mox-stress --mox build/mox --source . --nodes $(NODES) --visits $(VISITS) --kills $(KILLS)
else
	$(SHARE_SCRIPT) build --nodes $(NODES) --visits $(VISITS) --kills $(KILLS)
endif

# The short form over two mounts (SHARE=model by default, or sshfs): 8 nodes
# x 10 visits, 30 kills, each prompt dropped once, about 90 s; .ci/run runs
# both.
stress-share: build
	$(SHARE_SCRIPT) build --nodes 8 --visits 10 --kills 30 --one-drop-per-prompt

# Coverage-guided fuzzing of every reader of outside input (clang's libFuzzer
# with ASan and UBSan); FUZZ_SECONDS per target.
FUZZ_SECONDS ?= 60
fuzz:
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOX_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS)
	tools/dev/fuzz.sh build-fuzz $(FUZZ_SECONDS)

format:
	clang-format -i $$(git ls-files '*.cc' '*.h')

# Fails, naming the files, when any source is not formatted as .clang-format says.
format-check:
	clang-format --dry-run --Werror $$(git ls-files '*.cc' '*.h')

clean:
	rm -rf build build-sanitize build-fuzz
