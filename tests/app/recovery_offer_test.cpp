// The Recover box's sentence: whose changes, where they were kept, and when, in the local
// time of the user, to the minute.
#include "app/files/recovery_offer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "tests/library/test_files.h"

namespace {

FoundRecovery found(const char* path, int64_t nanoseconds, const char* owner = nullptr) {
    FoundRecovery f;
    f.path.assign(path);
    f.modifiedTime = nanoseconds;
    f.foreign = owner != nullptr;
    if (owner) std::snprintf(f.owner, sizeof f.owner, "%s", owner);
    return f;
}

}  // namespace

TEST(RecoveryOffer, TheDateIsTheLocalTimeToTheMinute) {
    struct Case {
        const char* zone;
        int64_t seconds;  // since the epoch
        const char* shown;
    } cases[] = {
        {"UTC0", 1798191119, "2026-12-25 09:31"},                    // 09:31:59: the minute, not rounded
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1798191119, "2026-12-25 10:31"},  // winter time
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1782891000, "2026-07-01 09:30"},  // summer time
        {"UTC0", 1804129620, "2027-03-04 03:07"},                    // every field below ten
        {"UTC0", 1830297599, "2027-12-31 23:59"},
        {"UTC0", 0, "1970-01-01 00:00"},
    };
    for (const Case& c : cases) {
        ScopedVariable zone("TZ", c.zone);
        ::tzset();
        const ShortString text =
            recoveryOfferText(ShortString("/home/t/GERMAN.VLT"), found("/home/t/GERMAN.VLT.save", c.seconds * 1000000000 + 999999999), false);
        EXPECT_EQ(text.str(), std::string("Unsaved changes of /home/t/GERMAN.VLT were kept in /home/t/GERMAN.VLT.save (") + c.shown + ").")
            << c.zone << " " << c.seconds;
    }
    ::tzset();
}

// For a library that did not load the sentence says so; another user's file is named with
// its owner.
TEST(RecoveryOffer, ADamagedLibraryAndAnotherUsersFileAreSaidSo) {
    ScopedVariable zone("TZ", "UTC0");
    ::tzset();
    const int64_t when = int64_t{1798191119} * 1000000000;
    EXPECT_EQ(recoveryOfferText(ShortString("GERMAN.VLT"), found("GERMAN.VLT.save.1", when), true).str(),
              "GERMAN.VLT could not be read; unsaved changes were kept in GERMAN.VLT.save.1 (2026-12-25 09:31).");
    EXPECT_EQ(recoveryOfferText(ShortString("GERMAN.VLT"), found("GERMAN.VLT.save", when, "nobody"), false).str(),
              "Unsaved changes of GERMAN.VLT were kept in GERMAN.VLT.save (2026-12-25 09:31). The file is kept by "
              "nobody, not by you.");
    ::tzset();
}
