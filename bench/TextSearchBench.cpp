// Replace All and Find Next over a listing of path lines, at three sizes to show that both
// stay linear in the text size. Prints the median of five runs for each.
#include "BenchUtil.h"
#include "text/TextSearch.h"

#include <cstdio>
#include <string>

int main() {
    std::printf("%-9s %8s  %-34s %9s %8s\n", "lines", "MB", "operation", "median ms", "ns/byte");
    for (int lines : {250000, 500000, 1000000}) {
        const std::string text = bench::PathListing(lines);
        const double mb = static_cast<double>(text.size()) / 1e6;
        char last[64];
        std::snprintf(last, sizeof last, "file%07d.txt", lines - 1);
        struct Op { const char* name; std::string find, repl; };
        for (const Op& op : {Op{"Replace All \"/home/user/\" -> \"~/\"", "/home/user/", "~/"},
                             Op{"Replace All \"Data\" -> \"Dataset\"", "Data", "Dataset"},
                             Op{"Replace All \"/\" -> \"\\\\\"", "/", "\\"}}) {
            std::size_t size = 0;
            double ms = bench::MedianMs([] {}, [&] { size = tv::ReplaceAllLines(text, op.find, op.repl).Text.size(); });
            std::printf("%-9d %8.1f  %-34s %9.1f %8.2f\n", lines, mb, op.name, ms, ms * 1e6 / static_cast<double>(text.size()));
            if (size == 0) return 1;
        }
        std::ptrdiff_t at = -1;
        double ms = bench::MedianMs([] {}, [&] { at = tv::FindForward(text, last, 0); });
        std::printf("%-9d %8.1f  %-34s %9.1f %8.2f\n", lines, mb, "Find Next to the last line", ms, ms * 1e6 / static_cast<double>(text.size()));
        if (at < 0) return 1;
    }
}
