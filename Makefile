# The two commands of the README:
#   make demo   builds and prepares a demo installation on SQLite in demo/
#   make test   builds and runs the whole suite on SQLite, PostgreSQL and Firebird,
#               then replays the fuzz corpus under ASan/UBSan
#   make fuzz   fuzzes each outside file reader for FUZZ_SECONDS (default 60)
#   make package  builds the Debian package (build/zarcovia_*.deb)
#   make guide  regenerates the user guide's screenshots (docs/guia/imagens)
BUILD ?= build
FUZZ_SECONDS ?= 60

.PHONY: demo test fuzz deps build package guide clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD)

demo: build
	@bash scripts/demo.sh $(BUILD)

test: build
	@bash scripts/run-tests.sh $(BUILD)

fuzz: deps
	@FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz.sh run $(BUILD)/fuzz

package: build
	@cd $(BUILD) && cpack -G DEB

guide: build
	@bash scripts/guide-screenshots.sh $(BUILD)

clean:
	rm -rf $(BUILD) demo
