# The two commands a new machine needs: `make run` and `make test`. Both install what is missing.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
SOAK_LINES ?= 1000000
JOBS ?= 2
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test test-sanitize fuzz soak bench package format clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) > /dev/null

build: configure
	@ninja -C $(BUILD)

run: build
	@bash scripts/run.sh $(BUILD)

# Unit, integration and desktop tests, then the unit and integration tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzzing harness for 30 seconds.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	@$(MAKE) --no-print-directory test-sanitize
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=30

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQN_SANITIZE=ON -DQN_DESKTOP=OFF > /dev/null
	@ninja -C $(SANITIZE_BUILD)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -L 'unit|integration' --timeout 600

# The libFuzzer harnesses (clang, ASan + UBSan), each run for FUZZ_SECONDS.
fuzz: deps
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQN_FUZZ=ON \
	  -DQN_DESKTOP=OFF > /dev/null
	@ninja -C $(FUZZ_BUILD) qn_fuzzers
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The companion fed SOAK_LINES mixed lines on a private desktop; resident memory is reported.
soak: build
	G_DEBUG=fatal-criticals tests/e2e/with-desktop.sh node tests/soak/companion_soak.js $(BUILD)/bin/brinket $(SOAK_LINES)

# The Debian package, in $(BUILD): quentra_<version>_<arch>.deb.
package: build
	@cd $(BUILD) && cpack -G DEB > /dev/null && ls -1 $(CURDIR)/$(BUILD)/quentra_*.deb

bench: build
	@bash bench/run.sh $(BUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
