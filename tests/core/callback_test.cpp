/*
 * Checks VCCallback: Create keeps a function, an optional name and user data. Invoke returns -108
 * for a null callback and 0 for one with no function; otherwise it returns the function's result,
 * passing the argument, or the user data when the argument is null. FireHook, Replace and Assign
 * are checked as operations on a slot pointer. Record stores what it was given in globals, so each
 * test resets them before use.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>

#include "core/Callback.h"

namespace {

// These are globals because the callback signature carries only one pointer; they keep their
// values across tests.
void* gLastArgument = nullptr;
int gCalls = 0;

int32_t Record(void* argument) {
    gLastArgument = argument;
    ++gCalls;
    return 42;
}

struct InvokeCase {
    const char* what;
    bool haveCallback;
    bool haveFunction;
    void* userData;
    void* argument;
    int32_t expectedResult;
    void* expectedArgument;  // seen by the function; unused when it is not called
};

void PrintTo(const InvokeCase& c, std::ostream* os) { *os << c.what; }

int gUser = 0;
int gArg = 0;

class CallbackInvoke : public ::testing::TestWithParam<InvokeCase> {};

TEST_P(CallbackInvoke, ResultAndArgument) {
    const InvokeCase& c = GetParam();
    gLastArgument = nullptr;
    gCalls = 0;
    VCCallback* callback = nullptr;
    // Create's second argument is the name; null gives an empty name.
    if (c.haveCallback) callback = VCCallback::Create(c.haveFunction ? &Record : nullptr, nullptr, c.userData);
    EXPECT_EQ(VCCallback::Invoke(callback, c.argument), c.expectedResult) << c.what;
    if (c.haveCallback && c.haveFunction) {
        EXPECT_EQ(gCalls, 1);
        EXPECT_EQ(gLastArgument, c.expectedArgument) << c.what;
    } else {
        EXPECT_EQ(gCalls, 0) << c.what;
    }
    VCCallback::Destroy(callback);
    // Destroy takes the pointer by reference and nulls it; it also accepts the null callbacks of
    // the first two cases.
    EXPECT_EQ(callback, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallbackInvoke,
    ::testing::Values(InvokeCase{"null callback", false, false, nullptr, nullptr, -108, nullptr},
                      InvokeCase{"null callback with argument", false, false, nullptr, &gArg, -108, nullptr},
                      InvokeCase{"no function", true, false, &gUser, nullptr, 0, nullptr},
                      InvokeCase{"no function with argument", true, false, &gUser, &gArg, 0, nullptr},
                      InvokeCase{"argument wins over user data", true, true, &gUser, &gArg, 42, &gArg},
                      InvokeCase{"no argument passes user data", true, true, &gUser, nullptr, 42, &gUser},
                      InvokeCase{"neither passes null", true, true, nullptr, nullptr, 42, nullptr}));

TEST(Callback, CreateKeepsFieldsAndNullNameIsEmpty) {
    VCCallback* named = VCCallback::Create(&Record, "hook", &gUser);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->name, "hook");
    EXPECT_EQ(named->userData, &gUser);
    EXPECT_EQ(named->function, &Record);
    VCCallback* unnamed = VCCallback::Create(&Record);
    EXPECT_TRUE(unnamed->name.empty());
    VCCallback::Destroy(named);
    VCCallback::Destroy(unnamed);
}

TEST(Callback, DirectFiringSkipsEmptySlotsAndPassesUserDataForCodeZero) {
    gCalls = 0;
    VCCallback* empty = nullptr;
    FireHook(empty, 5);  // must not crash
    VCCallback* noFunction = VCCallback::Create(nullptr, nullptr, &gUser);
    FireHook(noFunction, 5);
    EXPECT_EQ(gCalls, 0);

    VCCallback* slot = VCCallback::Create(&Record, nullptr, &gUser);
    FireHook(slot, 0);
    EXPECT_EQ(gLastArgument, &gUser);
    FireHook(slot, 37);
    // A nonzero code is passed as the pointer value itself, so 37 arrives as address 37, while
    // code 0 made the callback fall back to its user data.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(gLastArgument), 37u);
    EXPECT_EQ(gCalls, 2);
    VCCallback::Destroy(slot);
    VCCallback::Destroy(noFunction);
}

TEST(Callback, ReplaceDeletesTheOldCallback) {
    VCCallback* slot = VCCallback::Create(&Record, "old");
    VCCallback::Replace(slot, &Record, &gUser);
    ASSERT_NE(slot, nullptr);
    // Replace does not carry the old name over: the new callback is unnamed.
    EXPECT_TRUE(slot->name.empty());
    EXPECT_EQ(slot->userData, &gUser);
    VCCallback::Destroy(slot);
}

TEST(Callback, AssignTakesOwnershipAndKeepsTheSameObject) {
    VCCallback* slot = nullptr;
    VCCallback* first = VCCallback::Create(&Record, "first");
    VCCallback::Assign(slot, first);
    // Assigning the slot its own object must not destroy it, or the checks that follow would read
    // freed memory.
    VCCallback::Assign(slot, first);  // same object: kept, not deleted
    ASSERT_EQ(slot, first);
    EXPECT_EQ(slot->name, "first");
    VCCallback* second = VCCallback::Create(&Record, "second");
    VCCallback::Assign(slot, second);
    EXPECT_EQ(slot, second);
    // No Destroy follows, so releasing second rests on Assign owning what the slot held.
    VCCallback::Assign(slot, nullptr);
    EXPECT_EQ(slot, nullptr);
}

}  // namespace
