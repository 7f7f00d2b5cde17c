// The form-text reader over any bytes: it loads, or it raises one clear error.
#include "FuzzCheck.h"
#include "controls/ShineSpdBtn.h"
#include "controls/FormText.h"

#include <memory>
#include <string>

using namespace tv;

namespace {

// Loads Text; a null result means the reader refused it with a message of its own.
std::unique_ptr<TComponent> Load(const std::string& text) {
    try {
        return std::unique_ptr<TComponent>(ReadComponentText(text, nullptr, nullptr));
    } catch (const Exception& e) {
        FUZZ_CHECK(!e.Message().empty());
        return nullptr;
    }
    // Anything else (a standard-library error, a bad allocation) escapes and is a finding.
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterShineControls();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<TComponent> root = Load(text);
    if (!root) return 0;
    // What was loaded writes out as text that loads again into the same thing.
    const AnsiString written = WriteComponentText(root.get());
    std::unique_ptr<TComponent> again = Load(written);
    if (!again) {
        std::fprintf(stderr, "written text does not load:\n%s", written.c_str());
        FUZZ_CHECK(again);
    }
    FUZZ_CHECK(WriteComponentText(again.get()) == written);
    return 0;
}
