/*
 * Checks a single instance per type that is either created by the first access or installed once
 * through a setter, with later attempts refused by a logic_error. The instance is static and is
 * not reset between tests, so the order of the steps within a test matters.
 */
#include "game/core/Singleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace game {
namespace {

// Each test uses its own type: a singleton never returns to none.
struct CreatedOnAccess : Singleton<CreatedOnAccess> {
    int value = 0;
};

struct InstalledBySetter : Singleton<InstalledBySetter> {
    explicit InstalledBySetter(int v = 0) : value(v) {}
    int value;
};

class PrivateConstructor : public Singleton<PrivateConstructor> {
    // The base creates the instance, so the base has to be the friend. Without this line the
    // private constructor could not be reached from there.
    friend class Singleton<PrivateConstructor>;
    PrivateConstructor() = default;
};

// Takes a plain function pointer, which fits lambdas without captures. The setter test needs
// captures and therefore has its own try block.
std::string ErrorText(void (*action)()) {
    try {
        action();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "no error";
}

TEST(Singleton, FirstAccessCreatesTheOnlyInstance) {
    CreatedOnAccess& first = CreatedOnAccess::m_Instance();
    first.value = 42;
    EXPECT_EQ(&CreatedOnAccess::m_Instance(), &first);
    EXPECT_EQ(CreatedOnAccess::m_Instance().value, 42);

    EXPECT_EQ(ErrorText([] { CreatedOnAccess second; }),
              "[Singleton] Instance 'game::(anonymous namespace)::CreatedOnAccess' is already created.");
    // The message says "created" and not "set": make_unique runs the constructor first, and that
    // throws before the setter is entered.
    EXPECT_EQ(ErrorText([] { CreatedOnAccess::m_Instance(std::make_unique<CreatedOnAccess>()); }),
              "[Singleton] Instance 'game::(anonymous namespace)::CreatedOnAccess' is already created.");
    EXPECT_EQ(&CreatedOnAccess::m_Instance(), &first);
}

TEST(Singleton, SetterInstallsOnceAndKeepsTheFirst) {
    // Made before any instance exists, so its construction passes.
    auto mine = std::make_unique<InstalledBySetter>(7);
    InstalledBySetter* raw = mine.get();
    // Also built before the installation. Made later, its constructor would throw and the setter's
    // own refusal would never be reached.
    auto spare = std::make_unique<InstalledBySetter>(8);
    InstalledBySetter::m_Instance(std::move(mine));
    EXPECT_EQ(&InstalledBySetter::m_Instance(), raw);

    const std::string error = [&] {
        try {
            InstalledBySetter::m_Instance(std::move(spare));
        } catch (const std::logic_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    }();
    EXPECT_TRUE(error.starts_with("[Singleton] Instance '")) << error;
    EXPECT_TRUE(error.ends_with("InstalledBySetter' is already set.")) << error;
    EXPECT_EQ(InstalledBySetter::m_Instance().value, 7);
}

TEST(Singleton, ReachesAPrivateConstructorThroughFriendship) {
    EXPECT_EQ(&PrivateConstructor::m_Instance(), &PrivateConstructor::m_Instance());
}

}  // namespace
}  // namespace game
