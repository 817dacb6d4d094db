# Convenience targets around the CMake build; see README.md. CI (.ci/run)
# runs these same targets.
BUILD ?= build
CLANG_BUILD ?= build-clang
SAN_BUILD ?= build-sanitize
SAN_CLANG_BUILD ?= build-sanitize-clang
FUZZ_BUILD ?= build-fuzz
GCC_CXX ?= g++
CLANG_CXX ?= clang++
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
CTEST = ctest --output-on-failure --no-tests=error -j $(JOBS)

.PHONY: all build demo check check-clang check-sanitize check-sanitize-clang fuzz bench clean

all: build

CONFIGURE = CXX=$(GCC_CXX) cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build:
	$(CONFIGURE) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Builds the program alone and prints the database of the bundled example:
# the database is all that goes to standard output, the build's messages and
# gvl2db's own go to standard error.
demo:
	@$(CONFIGURE) >&2
	@cmake --build $(BUILD) -j $(JOBS) --target gvl2db >&2
	@$(BUILD)/gvl2db examples/plant.gvl $(BUILD)/plant.db
	@cat $(BUILD)/plant.db

# Builds and runs every test (GCC).
check: build
	cd $(BUILD) && $(CTEST)

# The same with clang.
check-clang:
	CXX=$(CLANG_CXX) cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && $(CTEST)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# built with GCC and with clang.
check-sanitize:
	CXX=$(GCC_CXX) cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGVL2DB_SANITIZE=ON \
	  -DGVL2DB_BENCH=OFF >/dev/null
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && $(SANITIZER_ENV) $(CTEST)

check-sanitize-clang:
	CXX=$(CLANG_CXX) cmake -S . -B $(SAN_CLANG_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGVL2DB_SANITIZE=ON \
	  -DGVL2DB_BENCH=OFF >/dev/null
	cmake --build $(SAN_CLANG_BUILD) -j $(JOBS)
	cd $(SAN_CLANG_BUILD) && $(SANITIZER_ENV) $(CTEST)

# Builds everything with the fuzz targets (clang, tests on), runs the tests
# of that build, then each fuzzer (the scan's, the .dbd reader's) for
# FUZZ_SECONDS (make fuzz FUZZ_SECONDS=3600 for longer).
fuzz:
	CXX=$(CLANG_CXX) cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGVL2DB_FUZZ=ON \
	  -DGVL2DB_BENCH=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cd $(FUZZ_BUILD) && $(CTEST)
	fuzz/run-fuzzer $(FUZZ_BUILD)/gvl2db_fuzz $(FUZZ_SECONDS)
	fuzz/run-fuzzer $(FUZZ_BUILD)/gvl2db_dbd_fuzz $(FUZZ_SECONDS)

# Speed and memory against `wc -w` on generated 16 MiB inputs.
bench: build
	$(BUILD)/gvl2db_bench $(BUILD)/gvl2db $(BUILD)/bench-inputs

clean:
	rm -rf $(BUILD) $(CLANG_BUILD) $(SAN_BUILD) $(SAN_CLANG_BUILD) $(FUZZ_BUILD)
