// The generated cars: one per roster entry, each with the nodes the game binds to, wheels at the
// corners, the agreed size, its own colour scheme, and a silhouette of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "tests/tools/modelgen/ModelFiles.h"
#include "tools/modelgen/Build.h"
#include "tools/modelgen/Preview.h"

namespace modelgen::test {
namespace {

// Box around the triangles attached directly to the named node; those of its child nodes are not
// counted. Callers compare the corners with world positions. If a name occurs twice, the last node
// wins.
std::array<Vec3, 2> NodeBounds(const LoadedModel& model, const std::string& name) {
    int index = -1;
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        if (model.nodes[i].name == name) {
            index = static_cast<int>(i);
        }
    }
    const auto bounds = Bounds(model, [&](const Triangle& t) { return t.node == index; });
    EXPECT_TRUE(bounds.has_value()) << name << " has no geometry";
    // The default box lets the calling test carry on after the failure above is recorded, instead
    // of reading an empty optional.
    return bounds.value_or(std::array<Vec3, 2>{});
}

// The parameter is a roster name such as "Car01", the stem of both the model's .glb and the car's
// .json. Model() keeps what it has loaded, so tests of one car in the same process share one copy.
class CarModel : public ::testing::TestWithParam<std::string> {};

TEST(CarModels, OnePerRosterEntry) {
    const auto roster = RosterCars();
    // The count is fixed here too: adding a car to the roster means changing this number as well
    // as generating its model.
    ASSERT_EQ(roster.size(), 12u);
    for (const std::string& car : roster) {
        EXPECT_TRUE(std::filesystem::is_regular_file(ModelsDir() / (car + ".glb"))) << car;
    }
}

TEST_P(CarModel, HasExactlyTheBoundNodesInTheirPlaces) {
    const LoadedModel& model = Model(GetParam());
    // A multiset, so a node name that occurs twice fails the comparison; a plain set would hide
    // the duplicate. The order of the nodes plays no part.
    std::multiset<std::string> names;
    for (const LoadedNode& node : model.nodes) {
        names.insert(node.name);
    }
    EXPECT_EQ(names, (std::multiset<std::string>(kCarNodeNames.begin(), kCarNodeNames.end())));
    // Gives an empty string both for a node that is absent and for one without a parent, so either
    // case fails the comparison with a real parent name and nothing null is dereferenced.
    const auto parentOf = [&](const std::string& name) {
        const LoadedNode* node = model.Find(name);
        return node && node->parent >= 0 ? model.nodes[static_cast<std::size_t>(node->parent)].name
                                         : std::string();
    };
    EXPECT_EQ(model.nodes.front().name, "CarBase");
    EXPECT_EQ(parentOf("Graphics"), "CarBase");
    EXPECT_EQ(parentOf("Body"), "Graphics");
    for (const char* onBody : {"Bone_top", "Exhaust_L", "Exhaust_R"}) {
        EXPECT_EQ(parentOf(onBody), "Body") << onBody;
    }
    for (const char* wheel : {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"}) {
        EXPECT_EQ(parentOf(wheel), "Graphics") << wheel;
        // A leaf, so the tire tracks find one tracker per wheel.
        for (const LoadedNode& node : model.nodes) {
            EXPECT_NE(node.parent >= 0 ? model.nodes[static_cast<std::size_t>(node.parent)].name : "", wheel);
        }
    }
}

TEST_P(CarModel, WheelsSitAtTheFourCornersOnTheGroundAndSpinAboutTheirOrigin) {
    const LoadedModel& model = Model(GetParam());
    struct Corner {
        const char* name;
        float side;  // +1 left (+X), -1 right
        float end;   // +1 front (+Z), -1 rear
    };
    for (const Corner& corner : {Corner{"Wheel_FL", 1, 1}, Corner{"Wheel_FR", -1, 1},
                                 Corner{"Wheel_RL", 1, -1}, Corner{"Wheel_RR", -1, -1}}) {
        SCOPED_TRACE(corner.name);
        const LoadedNode* wheel = model.Find(corner.name);
        ASSERT_NE(wheel, nullptr);
        const Vec3 at = wheel->world.translation;
        // Multiplying by the corner's sign lets one check serve both sides: a right wheel at x =
        // -0.75 with side -1 gives 0.75 and passes, while the same wheel on the left gives -0.75
        // and fails.
        EXPECT_GT(at.x * corner.side, 0.5f);
        EXPECT_GT(at.z * corner.end, 0.9f);
        const auto [low, high] = NodeBounds(model, corner.name);
        // The wheel's geometry is centred on its node in height and length, so turning the node
        // about its X axis spins the wheel in place; its lowest point touches the ground.
        EXPECT_NEAR(0.5f * (low.y + high.y), at.y, 0.01f);
        EXPECT_NEAR(0.5f * (low.z + high.z), at.z, 0.01f);
        EXPECT_NEAR(low.y, 0.0f, 0.02f);
        // The axle runs along X, so this is the wheel's width. A flat disc would pass the checks
        // above and fail here.
        EXPECT_GT(high.x - low.x, 0.1f);
    }
    const Vec3 fl = model.Find("Wheel_FL")->world.translation, fr = model.Find("Wheel_FR")->world.translation;
    const Vec3 rl = model.Find("Wheel_RL")->world.translation, rr = model.Find("Wheel_RR")->world.translation;
    // Each axle is straight and centred: its wheels mirror in X and share Z up to float rounding.
    // Front and rear track widths may differ, since the two axles are not compared with each
    // other.
    EXPECT_FLOAT_EQ(fl.x, -fr.x);
    EXPECT_FLOAT_EQ(rl.x, -rr.x);
    EXPECT_FLOAT_EQ(fl.z, fr.z);
    EXPECT_FLOAT_EQ(rl.z, rr.z);
}

TEST_P(CarModel, IsCarSizedAndCentredOnItsOrigin) {
    const LoadedModel& model = Model(GetParam());
    const auto bounds = Bounds(model, [](const Triangle&) { return true; });
    ASSERT_TRUE(bounds);
    const auto [low, high] = *bounds;
    EXPECT_GE(high.z - low.z, 3.8f);
    EXPECT_LE(high.z - low.z, 5.3f);
    EXPECT_GE(high.x - low.x, 1.6f);
    EXPECT_LE(high.x - low.x, 2.05f);
    EXPECT_GE(high.y - low.y, 1.0f);
    EXPECT_LE(high.y - low.y, 2.1f);
    EXPECT_NEAR(low.y, 0.0f, 0.02f);
    // The sum of the two ends is twice the offset of the centre, so 0.02 allows 1 cm sideways and
    // the 0.4 below allows 20 cm lengthwise. A car from z = -2.1 to 2.4 sums to 0.3, a centre 15
    // cm ahead of the origin, and passes.
    EXPECT_NEAR(low.x + high.x, 0.0f, 0.02f);
    EXPECT_NEAR(low.z + high.z, 0.0f, 0.4f);
}

TEST_P(CarModel, CameraTargetAndExhaustsSitWhereTheyAreUsed) {
    const LoadedModel& model = Model(GetParam());
    const auto [low, high] = NodeBounds(model, "Body");
    const Vec3 top = model.Find("Bone_top")->world.translation;
    EXPECT_NEAR(top.x, 0.0f, 0.01f);
    EXPECT_GT(top.z, low.z);
    EXPECT_LT(top.z, high.z);
    // On the body's top: the highest body surface straight below or above it is within 10 cm.
    const int body = static_cast<int>(model.Find("Body") - model.nodes.data());
    // Stays empty until a triangle covers the point, which keeps "no body here" apart from a
    // surface at height 0.
    std::optional<float> surface;
    for (const Triangle& t : model.triangles) {
        if (t.node != body) {
            continue;
        }
        const Vec3 a = t.points[0], b = t.points[1], c = t.points[2];
        // Twice the signed area of the triangle seen from above, in X and Z. Upright faces shrink
        // to a line there and come out near zero; they are skipped because the weights below
        // divide by this value.
        const float area = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
        if (std::fabs(area) < 1e-9f) {
            continue;
        }
        // Weights of corners b and c at the target's X and Z; corner a has the rest, 1 - wb - wc.
        // With a, b, c at (0, 0), (2, 0), (0, 2) and the target at (0.5, 0.5), the area is 4 and
        // both weights are 0.25. Dividing by the signed area makes the result independent of the
        // winding.
        const float wb = ((top.x - a.x) * (c.z - a.z) - (top.z - a.z) * (c.x - a.x)) / area;
        const float wc = ((b.x - a.x) * (top.z - a.z) - (b.z - a.z) * (top.x - a.x)) / area;
        // Inside or on the edge of the triangle when none of the three weights is negative.
        if (wb >= 0 && wc >= 0 && wb + wc <= 1) {
            const float y = a.y + wb * (b.y - a.y) + wc * (c.y - a.y);
            // Keeps the highest hit, so the roof wins over the floor; value_or(y) lets the first
            // hit compare with itself.
            surface = std::max(surface.value_or(y), y);
        }
    }
    ASSERT_TRUE(surface) << "nothing of the body below the camera's target";
    EXPECT_NEAR(top.y, *surface, 0.1f) << "on the body's top";
    const Vec3 left = model.Find("Exhaust_L")->world.translation,
               right = model.Find("Exhaust_R")->world.translation;
    EXPECT_GT(left.x, 0.0f);
    EXPECT_FLOAT_EQ(left.x, -right.x);
    EXPECT_LT(left.z, 0.0f) << "in the car's rear half, at the back or as side pipes";
    // The pipe runs forwards from its mouth: nothing of it lies behind the node.
    const auto [pipeLow, pipeHigh] = NodeBounds(model, "Exhaust_L");
    EXPECT_NEAR(pipeLow.z, left.z, 0.01f);
    EXPECT_GT(pipeHigh.z, left.z);
}

TEST_P(CarModel, PaintsTheCarFilesColourScheme) {
    const LoadedModel& model = Model(GetParam());
    const auto colors = ReadJson(AssetsDir() / "Cars" / (GetParam() + ".json")).at("m_colors");
    // Pairs a material name in the model with its field in the car file; the names differ, as
    // "tyre" takes its colour from m_wheels.
    for (const auto& [material, field] : {std::pair{"body", "m_body"}, std::pair{"tyre", "m_wheels"}}) {
        SCOPED_TRACE(material);
        const auto expected = colors.at(field).get<std::array<float, 4>>();
        // Without this flag a model that lacks the material would pass, since no colour would ever
        // be compared.
        bool found = false;
        for (const Triangle& t : model.triangles) {
            if (t.material == material) {
                found = true;
                for (std::size_t c = 0; c < 4; ++c) {
                    EXPECT_FLOAT_EQ(t.color[c], expected[c]);
                }
                // One triangle stands for the whole material; later ones with the same name are
                // not compared.
                break;
            }
        }
        EXPECT_TRUE(found);
    }
}

// Every face is wound counter-clockwise seen from outside, its normal agrees, and the body
// encloses a positive volume: a renderer culling back faces draws the whole car.
TEST_P(CarModel, FacesPointOutwards) {
    const LoadedModel& model = Model(GetParam());
    const auto body = static_cast<int>(model.Find("Body") - model.nodes.data());
    double volume = 0.0;
    for (const Triangle& t : model.triangles) {
        // Points to the side from which the corners run counter-clockwise. Its length does not
        // matter to the sign test below, but a triangle without area gives 0 and fails it too.
        const Vec3 cross = Cross(t.points[1] - t.points[0], t.points[2] - t.points[0]);
        ASSERT_GT(Dot(cross, t.normals[0]), 0.0f) << "a face wound against its normal";
        EXPECT_NEAR(Length(t.normals[0]), 1.0f, 1e-3f);
        if (t.node == body) {
            // Signed volume of the tetrahedron between the origin and the face. Over a closed body
            // the parts outside cancel and the sum is the enclosed volume: a unit cube with a
            // corner at the origin gets 1/6 from each of the six triangles on its far faces, 1 in
            // all, and -1 if turned inside out.
            volume += Dot(t.points[0], Cross(t.points[1], t.points[2])) / 6.0;
        }
    }
    EXPECT_GT(volume, 1.0) << "the body's faces enclose it from outside";
}

// The roster is read while gtest registers the tests, so a roster that cannot be parsed stops the
// run before the first test. The car's name becomes the end of the test name, which limits it to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Roster, CarModel, ::testing::ValuesIn(RosterCars()),
                         [](const auto& param) { return param.param; });

// The side silhouette (the car seen from its right, at 40 pixels per metre) of every pair of cars
// overlaps by less than 90 % of their union: no car is another's recolour or a near copy.
TEST(CarModels, EachHasASilhouetteOfItsOwn) {
    if (Sanitized()) {
        GTEST_SKIP() << "software-rasterised pictures are checked in the release build";
    }
    constexpr int kWidth = 240, kHeight = 100;
    View side;
    side.eye = {-10.0f, 1.2f, 0.0f};
    side.target = {0.0f, 1.2f, 0.0f};
    // Half the picture's height in metres: 0.5 * 100 / 40 = 1.25. The view then spans 6 m by 2.5 m
    // around y = 1.2, from -0.05 to 2.45, enough for the largest car the size test admits.
    side.size = 0.5f * kHeight / 40.0f;
    std::vector<std::vector<bool>> masks;
    const auto roster = RosterCars();
    for (const std::string& car : roster) {
        Image image(kWidth, kHeight);
        Draw(image, Model(car).triangles, side, 0, 0, kWidth, kHeight);
        // Pixels are stored row by row, so the same index means the same spot in every car's mask.
        std::vector<bool> mask;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                mask.push_back(image.Covered(x, y));
            }
        }
        masks.push_back(mask);
    }
    double worst = 0.0;
    for (std::size_t a = 0; a < masks.size(); ++a) {
        // Starting after `a` visits each pair once and never compares a car with itself: 12 cars
        // make 66 pairs.
        for (std::size_t b = a + 1; b < masks.size(); ++b) {
            int both = 0, either = 0;
            for (std::size_t i = 0; i < masks[a].size(); ++i) {
                both += masks[a][i] && masks[b][i];
                either += masks[a][i] || masks[b][i];
            }
            // Shared pixels over pixels covered by either car: 9000 of 10000 gives 0.9, which
            // already fails. Two blank pictures give 0/0, a NaN, and that fails the comparison as
            // well.
            const double overlap = static_cast<double>(both) / either;
            worst = std::max(worst, overlap);
            EXPECT_LT(overlap, 0.9) << roster[a] << " and " << roster[b] << " share their silhouette";
        }
    }
    // Recorded even when the test passes, to show how close the nearest pair is to the limit.
    RecordProperty("worst_silhouette_overlap", std::to_string(worst));
    std::printf("worst pairwise side-silhouette overlap (intersection over union): %.3f\n", worst);
}

}  // namespace
}  // namespace modelgen::test
