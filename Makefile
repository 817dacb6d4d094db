# Convenience targets around the CMake build; see README.md.
BUILD ?= build
SAN_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all build demo check check-sanitize fuzz bench install-check clean

all: build

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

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

# Builds and runs every test.
check: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
check-sanitize:
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGVL2DB_SANITIZE=ON -DGVL2DB_BENCH=OFF >/dev/null
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure --no-tests=error -j $(JOBS)

# Runs the fuzzer for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=3600 for longer).
fuzz:
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGVL2DB_FUZZ=ON \
	  -DBUILD_TESTING=OFF -DGVL2DB_BENCH=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target gvl2db_fuzz
	fuzz/run-fuzzer $(FUZZ_BUILD)/gvl2db_fuzz $(FUZZ_SECONDS)

# Speed and memory against `wc -w` on generated 16 MiB inputs.
bench: build
	$(BUILD)/gvl2db_bench $(BUILD)/gvl2db $(BUILD)/bench-inputs

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
