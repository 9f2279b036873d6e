# Front door: every target installs what is missing, configures and builds first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Warnings stop the build (WERROR=OFF lets a compiler that warns where g++ 12 does not go on).
# make, make run and make test share one build folder with one configuration, so make test after
# make run compiles nothing again.
WERROR ?= ON
WERROR_FLAG = $(if $(WERROR),-DRASTRUM_WERROR=$(WERROR))
PREFIX ?= /usr/local

.PHONY: all deps build run test bench test-sanitize fuzz install deb test-deb test-pristine clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(WERROR_FLAG) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	$(if $(WERROR),cmake -S . -B $(BUILD) $(WERROR_FLAG) $(CMAKE_FLAGS) >/dev/null)
	cmake --build $(BUILD) -j $(JOBS)

# Starts the window in out/ (where its conversions go) when a display is available; without one,
# converts the default face (DejaVu Serif, 10 pt, 600 dpi, magnification 1000) into out/ with the
# command line.
run: build
	@if [ -n "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
	  mkdir -p out && cd out && ../$(BUILD)/bin/rastrum; \
	else \
	  echo "No display (DISPLAY or WAYLAND_DISPLAY): the window needs one; converting with rastrum-cli instead."; \
	  mkdir -p out && cd out && ../$(BUILD)/bin/rastrum-cli convert "DejaVu Serif" --size 10 --dpi 600 --mag 1000 && \
	  echo "Wrote:" && ls -l; \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Installs the programs, the manual, the desktop entry, the icon and the man page under PREFIX
# (bin/, share/...); DESTDIR, when set, is put in front as usual for packaging.
install: build
	cmake --install $(BUILD) --prefix "$(abspath $(PREFIX))"

bench: build
	$(BUILD)/bench/rastrum_bench
	cd $(BUILD) && CUPS_SERVER=$(CURDIR)/$(BUILD)/no-printing-system.sock XDG_CONFIG_HOME=$(CURDIR)/$(BUILD)/bench-config \
	  QT_QPA_PLATFORM=offscreen bench/rastrum_bench_ui

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer, in a build folder of
# its own; the first report ends the test that made it.
SANITIZE_BUILD ?= build-sanitize
# Leaks that lie wholly inside third-party libraries (Qt, fontconfig, the X and CUPS client
# libraries) are suppressed by a committed list; every other leak ends the test.
SANITIZE_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DRASTRUM_SANITIZE=ON -DRASTRUM_TESTS=ON -DRASTRUM_BENCH=OFF -DRASTRUM_WERROR=ON \
	  $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets (clang), each run for FUZZ_SECONDS on a copy of its seeds in
# $(FUZZ_BUILD)/corpus; one line per target with its executions and findings, and a failure
# when any target found something. The libraries get the coverage instrumentation too.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = code_table_fuzzer settings_file_fuzzer glyph_rows_fuzzer conversion_fuzzer
FUZZ_TARGETS += cli_parser_fuzzer
FUZZ_TARGETS += kern_table_fuzzer gpos_kerning_fuzzer
FUZZ_TARGETS += pk_writer_fuzzer
FUZZ_TARGETS += pl_writer_fuzzer
FUZZ_CXX_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer

fuzz:
	@RASTRUM_WITH_FUZZ=1 bash scripts/install-deps.sh
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_CXX_FLAGS=$(FUZZ_CXX_FLAGS)" \
	  -DRASTRUM_FUZZ=ON -DRASTRUM_TESTS=OFF -DRASTRUM_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	bash fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The Debian package $(BUILD)/rastrum_VERSION_ARCH.deb, by CPack's DEB generator: a Release build
# from scratch in $(DEB_BUILD), with Debian's compiler and linker flags, installed under /usr.
DEB_BUILD ?= build-deb
DEB_BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

deb:
	@RASTRUM_WITH_DEB=1 bash scripts/install-deps.sh
	rm -rf $(DEB_BUILD) $(BUILD)/rastrum_*.deb
	CXXFLAGS="$$($(DEB_BUILDFLAGS) CXXFLAGS) $$($(DEB_BUILDFLAGS) CPPFLAGS)" LDFLAGS="$$($(DEB_BUILDFLAGS) LDFLAGS)" \
	  cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DRASTRUM_DEB=ON \
	  -DRASTRUM_TESTS=OFF -DRASTRUM_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(DEB_BUILD) -j $(JOBS)
	cpack --config $(DEB_BUILD)/CPackConfig.cmake -B $(DEB_BUILD)/package
	mkdir -p $(BUILD) && mv $(DEB_BUILD)/package/rastrum_*.deb $(BUILD)/

# Checks the package, installs it with apt, uses it, removes and purges it: run as root, on a
# machine without the package; it leaves the machine without it.
test-deb: deb
	bash tests/deb/package_test.sh $(BUILD) $(DEB_BUILD)

# The README's make run and make test on a pristine Debian 12 (debootstrap), first as root, then
# as a normal user; run as root. See scripts/test-pristine.sh.
test-pristine: deps
	bash scripts/test-pristine.sh

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz $(DEB_BUILD) out

# The conversion tests under ThreadSanitizer (the glyph threads and the install's batches), in a
# build folder of their own.
TSAN_BUILD ?= build-tsan
TSAN_ENV = TSAN_OPTIONS=halt_on_error=1:allocator_may_return_null=1
.PHONY: test-tsan
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DRASTRUM_TESTS=ON -DRASTRUM_BENCH=OFF -DRASTRUM_WERROR=ON \
	  "-DCMAKE_CXX_FLAGS=-fsanitize=thread -g -O1" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target rastrum_engine_tests rastrum_texmf_tests
	cd $(TSAN_BUILD) && $(TSAN_ENV) ctest --output-on-failure -j $(JOBS) -L "engine|texmf" -E NotFitInMemory
