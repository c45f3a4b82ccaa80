# The two commands a newcomer needs: `make run` and `make test`.
BUILD_DIR      ?= build
SANITIZE_DIR   ?= build-sanitize
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS    ?=
FUZZ_DIR       ?= build-fuzz
FUZZ_FLAGS     ?= -max_total_time=60
BENCH_DIR      ?= build-bench

.PHONY: run test build deps sanitize-test fuzz bench clean

deps:
	@tools/ensure-packages

$(BUILD_DIR)/CMakeCache.txt: | deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null

build: deps $(BUILD_DIR)/CMakeCache.txt
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/hmerologio

# The same calendar with its texts in Greek script (on a UTF-8 terminal).
.PHONY: run-greek
run-greek: build
	@$(BUILD_DIR)/hmerologio-greek

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

sanitize-test: deps
	@cmake -S . -B $(SANITIZE_DIR) -DHMEROLOGIO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

# Fuzzing with libFuzzer (clang): every fuzz target for FUZZ_FLAGS, a minute each by default.
fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DHMEROLOGIO_FUZZ=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target line_entry_fuzz line_items_fuzz
	@tests/fuzz/run-fuzzers $(FUZZ_DIR) $(FUZZ_FLAGS)

# Benchmarks (not a test): the calendar, the month view, the program on a terminal.
bench: deps
	@cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DHMEROLOGIO_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS) --target hmerologio hmerologio_bench
	@$(BENCH_DIR)/tests/bench/hmerologio_bench

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(BENCH_DIR)
