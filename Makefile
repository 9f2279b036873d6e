# Front door: every target installs what is missing, configures and builds first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build run test bench test-sanitize fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Converts the default face (DejaVu Serif, 10 pt, 600 dpi, magnification 1000) into out/.
run: build
	@mkdir -p out
	cd out && ../$(BUILD)/bin/rastrum-cli convert "DejaVu Serif" --size 10 --dpi 600 --mag 1000
	@echo "Wrote:" && ls -l out

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/rastrum_bench

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz out
