/*
 * Registers a small family of types with their bases and checks lookups by type: derived types,
 * abstractness, full name and the module filter. The registry is reached through static calls, so
 * entries are shared by the whole process and carry a module name of their own here.
 */
#include "engine/scene/TypeRegistry.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct IShape {
    virtual ~IShape() = default;
    virtual int Corners() const = 0;
};
struct Square : IShape {
    int Corners() const override { return 4; }
};
struct Tile : Square {};
struct Circle {
    virtual ~Circle() = default;
};

std::vector<std::string> Names(const std::vector<const TypeRegistry::Entry*>& entries) {
    std::vector<std::string> names;
    for (const auto* e : entries) {
        names.push_back(e->shortName);
    }
    return names;
}

TEST(TypeRegistry, DerivedTypesOfAnInterfaceInRegistrationOrder) {
    TypeRegistry::Register<IShape>("registry-test");
    // Registered before its base and naming only Square, yet it must be found under IShape, so the
    // link can't depend on registration order.
    TypeRegistry::Register<Tile, Square>("registry-test");
    TypeRegistry::Register<Square, IShape>("registry-test");
    TypeRegistry::Register<Circle>("registry-test");
    TypeRegistry::Register<Square, IShape>("registry-test");  // again: no second entry

    EXPECT_EQ(Names(TypeRegistry::FindAllDerivedTypes(typeid(IShape))), (std::vector<std::string>{"Tile", "Square"}));
    // A type isn't listed among its own derived types.
    EXPECT_EQ(Names(TypeRegistry::FindAllDerivedTypes(typeid(Square))), std::vector<std::string>{"Tile"});
    EXPECT_TRUE(TypeRegistry::FindAllDerivedTypes(typeid(Circle)).empty());
    EXPECT_TRUE(TypeRegistry::Find(typeid(IShape))->isAbstract);
    EXPECT_EQ(TypeRegistry::Find(typeid(Tile))->name, "engine::(anonymous namespace)::Tile");
    EXPECT_TRUE(TypeRegistry::FindAllDerivedTypes(typeid(IShape), "another-module").empty());
}

}  // namespace
}  // namespace engine
