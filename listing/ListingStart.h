// What a session of listings starts with: the paths named when it began, how lines are
// formed, and what is done with the list once they are listed. The program file hands it to
// the window, which needs nothing else of the command line.
#pragma once

#include "listing/ListingEngine.h"
#include "listing/ListingOptions.h"
#include "listing/SortKeys.h"
#include "base/SysUtils.h"

#include <vector>

namespace tv {

struct TListingStart {
    std::vector<AnsiString> Paths{};
    // How lines are formed and which entries get one, also for every later listing.
    TListingOptions Listing{};
    // As if the sort command ran after the paths were listed: by name, or by SortKey.
    bool Sort = false;
    TSortKey SortKey = TSortKey::Name;
    bool Reverse = false;
    // Save a picture of the window to this file instead of running it.
    AnsiString Screenshot{};
};

// The start's paths as steps, in their order.
inline std::vector<TListingStep> ListingSteps(const TListingStart& Start) {
    std::vector<TListingStep> Steps;
    Steps.reserve(Start.Paths.size());
    for (const AnsiString& Path : Start.Paths) Steps.push_back({TListingStep::TKind::Argument, Path});
    return Steps;
}

} // namespace tv
