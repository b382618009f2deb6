// The generated strip and scenery against the track the race is laid out on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "tests/tools/modelgen/ModelFiles.h"

namespace modelgen::test {
namespace {

struct TrackLayout {
    int lanes = 0;
    float spacing = 0.0f;
    float finish = 0.0f;
    // Lane centres in the models' frame (glTF's, the game's x mirrored), in lane order.
    std::vector<float> centres;
};

TrackLayout ReadTrack() {
    const auto json = ReadJson(AssetsDir() / "Race" / "Track.json");
    TrackLayout track;
    track.lanes = json.at("m_laneCount").get<int>();
    track.spacing = json.at("m_laneSpacing").get<float>();
    track.finish = json.at("m_finishDistance").get<float>();
    const float first = -0.5f * track.spacing * static_cast<float>(track.lanes - 1);
    for (int lane = 0; lane < track.lanes; ++lane) {
        track.centres.push_back(-(first + track.spacing * static_cast<float>(lane)));
    }
    return track;
}

int NodeIndex(const LoadedModel& model, const std::string& name) {
    const LoadedNode* node = model.Find(name);
    return node ? static_cast<int>(node - model.nodes.data()) : -1;
}

// Does paint cover the point (x, z) of the ground?
bool Covers(const Triangle& t, float x, float z) {
    const auto side = [](Vec3 a, Vec3 b, float px, float pz) {
        return (b.x - a.x) * (pz - a.z) - (b.z - a.z) * (px - a.x);
    };
    const float d0 = side(t.points[0], t.points[1], x, z), d1 = side(t.points[1], t.points[2], x, z),
                d2 = side(t.points[2], t.points[0], x, z);
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

TEST(StripModel, HasTheTracksFourLanesMarkedFromStartToFinish) {
    const TrackLayout track = ReadTrack();
    ASSERT_EQ(track.lanes, 4);
    const LoadedModel& strip = Model("Strip");
    const int markings = NodeIndex(strip, "LaneMarkings");
    ASSERT_GE(markings, 0);
    // Lines lie half a lane either side of every lane's centre; dashed ones are painted at least a
    // third of the way, solid ones all the way, over the whole run from start to finish.
    std::vector<float> lines;
    for (float centre : track.centres) {
        lines.push_back(centre - 0.5f * track.spacing);
        lines.push_back(centre + 0.5f * track.spacing);
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(
        std::unique(lines.begin(), lines.end(), [](float a, float b) { return std::fabs(a - b) < 1e-3f; }),
        lines.end());
    ASSERT_EQ(lines.size(), 5u);
    for (float x : lines) {
        SCOPED_TRACE("line at x = " + std::to_string(x));
        int painted = 0, samples = 0;
        for (float z = -5.0f; z > -track.finish + 5.0f; z -= 0.5f) {
            ++samples;
            painted += std::any_of(strip.triangles.begin(), strip.triangles.end(),
                                   [&](const Triangle& t) { return t.node == markings && Covers(t, x, z); });
        }
        const bool outer = x == lines.front() || x == lines.back();
        EXPECT_GE(painted, outer ? samples : samples / 3);
    }
    // Nothing is painted down the middle of a lane where the cars drive.
    for (float centre : track.centres) {
        for (float z = -10.0f; z > -track.finish + 10.0f; z -= 1.0f) {
            for (const Triangle& t : strip.triangles) {
                ASSERT_FALSE(t.node == markings && Covers(t, centre, z))
                    << "paint at x " << centre << ", z " << z;
            }
        }
    }
}

TEST(StripModel, NumbersEveryLaneAtItsCentre) {
    const TrackLayout track = ReadTrack();
    const LoadedModel& strip = Model("Strip");
    const int markings = NodeIndex(strip, "LaneMarkings");
    // The numbers stand a little proud of the road; group their faces by the lane they fall in.
    std::map<int, std::array<Vec3, 2>> numbers;
    for (const Triangle& t : strip.triangles) {
        if (t.node != markings || t.points[0].y < 0.005f) {
            continue;
        }
        for (const Vec3& p : t.points) {
            const int lane = static_cast<int>(std::lround((track.centres.front() - p.x) / track.spacing));
            auto [it, inserted] = numbers.try_emplace(lane, std::array{p, p});
            it->second = {Min(it->second[0], p), Max(it->second[1], p)};
        }
    }
    ASSERT_EQ(numbers.size(), track.centres.size());
    for (std::size_t lane = 0; lane < track.centres.size(); ++lane) {
        const auto& [low, high] = numbers.at(static_cast<int>(lane));
        // A "1" is all on its cell's right; the others fill their cell.
        EXPECT_NEAR(0.5f * (low.x + high.x), track.centres[lane], lane == 0 ? 0.5f : 0.05f)
            << "lane " << lane;
        EXPECT_GT(low.z, 0.0f) << "behind the start line, where the cars stand";
    }
}

// Reads each lane's painted number as a driver behind the start line sees it: looking down the
// strip (-Z), the driver's right is +X and a digit's top is its far end.
TEST(StripModel, LaneNumbersReadForwardsFromBehindTheStartLine) {
    const TrackLayout track = ReadTrack();
    const LoadedModel& strip = Model("Strip");
    const int markings = NodeIndex(strip, "LaneMarkings");
    const auto description = ReadJson(DescriptionsDir() / "Strip.json").at("strip");
    const float height = description.at("number_height").get<float>();
    const float numberZ = description.at("number_z").get<float>();
    const auto painted = [&](float x, float z) {
        return std::any_of(strip.triangles.begin(), strip.triangles.end(), [&](const Triangle& t) {
            // The top faces only: a block's sides stand on edge and cover nothing from above.
            return t.node == markings && t.points[0].y > 0.005f && t.normals[0].y > 0.9f && Covers(t, x, z);
        });
    };
    static const std::map<unsigned, char> kDecode{{0x3F, '0'}, {0x06, '1'}, {0x5B, '2'}, {0x4F, '3'},
                                                  {0x66, '4'}, {0x6D, '5'}, {0x7D, '6'}, {0x07, '7'},
                                                  {0x7F, '8'}, {0x6F, '9'}};
    const float width = 0.6f * height, thick = 0.16f * height;
    for (std::size_t lane = 0; lane < track.centres.size(); ++lane) {
        const float cx = track.centres[lane];
        const float right = cx + 0.5f * (width - thick), left = cx - 0.5f * (width - thick);
        const float top = numberZ - 0.5f * height + 0.5f * thick,
                    bottom = numberZ + 0.5f * height - 0.5f * thick;
        const float upper = numberZ - 0.25f * height, lower = numberZ + 0.25f * height;
        // Segments a (top), b (top right), c (bottom right), d (bottom), e (bottom left), f (top left), g.
        const std::array<std::pair<float, float>, 7> middles{{{cx, top},
                                                              {right, upper},
                                                              {right, lower},
                                                              {cx, bottom},
                                                              {left, lower},
                                                              {left, upper},
                                                              {cx, numberZ}}};
        unsigned bits = 0;
        for (std::size_t s = 0; s < middles.size(); ++s) {
            bits |= painted(middles[s].first, middles[s].second) ? 1u << s : 0u;
        }
        const auto it = kDecode.find(bits);
        EXPECT_EQ(it == kDecode.end() ? '?' : it->second, static_cast<char>('1' + lane)) << "lane " << lane;
    }
}

TEST(StripModel, StartLineAndCheckeredFinishCrossEveryLane) {
    const TrackLayout track = ReadTrack();
    const LoadedModel& strip = Model("Strip");
    const auto across = [&](const std::string& node) {
        const int index = NodeIndex(strip, node);
        return Bounds(strip, [&](const Triangle& t) { return t.node == index; });
    };
    const auto start = across("StartLine");
    const auto finish = across("FinishLine");
    ASSERT_TRUE(start && finish);
    for (const auto& band : {*start, *finish}) {
        EXPECT_LT(band[0].x,
                  *std::min_element(track.centres.begin(), track.centres.end()) - 0.5f * track.spacing);
        EXPECT_GT(band[1].x,
                  *std::max_element(track.centres.begin(), track.centres.end()) + 0.5f * track.spacing);
    }
    // The cars stand at z = 0, noses about 2 m ahead: the line is just in front of them.
    EXPECT_LT((*start)[1].z, -2.1f);
    EXPECT_GT((*start)[0].z, -3.5f);
    // The finish trigger is at -finishDistance: the band is centred on it, in two colours.
    EXPECT_NEAR(0.5f * ((*finish)[0].z + (*finish)[1].z), -track.finish, 0.01f);
    std::map<std::string, int> squares;
    for (const Triangle& t : strip.triangles) {
        if (t.node == NodeIndex(strip, "FinishLine")) {
            ++squares[t.material];
        }
    }
    ASSERT_EQ(squares.size(), 2u);
    EXPECT_NEAR(squares.begin()->second, std::next(squares.begin())->second, 2 * 4);
}

// The road, its paint and the ground are one plane tiled without overlap or hole: their areas add up
// to the ground's square exactly, so no two surfaces can fight over depth.
TEST(StripModel, GroundRoadAndPaintTileOnePlaneWithoutOverlap) {
    const LoadedModel& strip = Model("Strip");
    double area = 0.0;
    Vec3 low{1e9f, 0, 1e9f}, high{-1e9f, 0, -1e9f};
    for (const Triangle& t : strip.triangles) {
        if (std::fabs(t.points[0].y) > 1e-4f || std::fabs(t.points[1].y) > 1e-4f ||
            std::fabs(t.points[2].y) > 1e-4f) {
            continue;
        }
        area += 0.5 *
                std::fabs(static_cast<double>(Cross(t.points[1] - t.points[0], t.points[2] - t.points[0]).y));
        for (const Vec3& p : t.points) {
            low = Min(low, p);
            high = Max(high, p);
        }
    }
    const double square = static_cast<double>(high.x - low.x) * static_cast<double>(high.z - low.z);
    EXPECT_GT(high.x - low.x, 1000.0f) << "the ground reaches the horizon";
    EXPECT_NEAR(area / square, 1.0, 1e-6);
}

// Reads the seven-segment number on the face of the board `distance` units down the left side
// of the road that approaching drivers see (+Z), by testing each segment's middle for paint.
std::string ReadBoard(const LoadedModel& scenery, int boards, float distance, std::size_t digits) {
    constexpr float kHeight = 1.1f, kCentreX = 12.0f, kCentreY = 4.4f;
    const float width = 0.6f * kHeight, gap = 0.22f * kHeight, thick = 0.16f * kHeight;
    const float total = static_cast<float>(digits) * width + static_cast<float>(digits - 1) * gap;
    const auto painted = [&](float x, float y) {
        return std::any_of(scenery.triangles.begin(), scenery.triangles.end(), [&](const Triangle& t) {
            // Only the faces standing out in front of the board: the number on its back shows through
            // nowhere but would read here mirrored.
            if (t.node != boards || t.material != "board_digit" || t.normals[0].z < 0.9f ||
                t.points[0].z + distance < 0.08f || t.points[0].z + distance > 0.5f) {
                return false;
            }
            const auto side = [&](Vec3 a, Vec3 b) {
                return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
            };
            const float d0 = side(t.points[0], t.points[1]), d1 = side(t.points[1], t.points[2]),
                        d2 = side(t.points[2], t.points[0]);
            return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
        });
    };
    static const std::map<unsigned, char> kDecode{{0x3F, '0'}, {0x06, '1'}, {0x5B, '2'}, {0x4F, '3'},
                                                  {0x66, '4'}, {0x6D, '5'}, {0x7D, '6'}, {0x07, '7'},
                                                  {0x7F, '8'}, {0x6F, '9'}};
    std::string text;
    for (std::size_t i = 0; i < digits; ++i) {
        const float cx = kCentreX - 0.5f * total + static_cast<float>(i) * (width + gap) + 0.5f * width;
        const float left = cx - 0.5f * (width - thick), right = cx + 0.5f * (width - thick);
        const float top = kCentreY + 0.5f * kHeight - 0.5f * thick,
                    bottom = kCentreY - 0.5f * kHeight + 0.5f * thick;
        const float upper = kCentreY + 0.25f * kHeight, lower = kCentreY - 0.25f * kHeight;
        const std::array<std::pair<float, float>, 7> middles{{{cx, top},
                                                              {right, upper},
                                                              {right, lower},
                                                              {cx, bottom},
                                                              {left, lower},
                                                              {left, upper},
                                                              {cx, kCentreY}}};
        unsigned bits = 0;
        for (std::size_t s = 0; s < middles.size(); ++s) {
            bits |= painted(middles[s].first, middles[s].second) ? 1u << s : 0u;
        }
        const auto it = kDecode.find(bits);
        text += it == kDecode.end() ? '?' : it->second;
    }
    return text;
}

TEST(SceneryModel, DistanceBoardsStandEveryHundredUnitsShowingTheirDistance) {
    const LoadedModel& scenery = Model("Scenery");
    const LoadedNode* node = scenery.Find("Boards");
    ASSERT_NE(node, nullptr);
    const int boards = static_cast<int>(node - scenery.nodes.data());
    const TrackLayout track = ReadTrack();
    for (int distance = 100; distance <= static_cast<int>(track.finish); distance += 100) {
        const std::string expected = std::to_string(distance);
        EXPECT_EQ(ReadBoard(scenery, boards, static_cast<float>(distance), expected.size()), expected);
    }
    // Between the boards there is none.
    EXPECT_EQ(ReadBoard(scenery, boards, 150.0f, 3), "???");
}

TEST(SceneryModel, HasTheSceneryThatShowsSpeed) {
    const LoadedModel& scenery = Model("Scenery");
    for (const char* node : {"Barriers", "Lamps", "Stands", "Boards", "StartGantry", "FinishGantry"}) {
        const int index = NodeIndex(scenery, node);
        EXPECT_TRUE(index >= 0 && scenery.nodes[static_cast<std::size_t>(index)].hasMesh) << node;
    }
    // The barriers line both sides of the road from behind the start to past the finish.
    const int barriers = NodeIndex(scenery, "Barriers");
    const auto bounds = Bounds(scenery, [&](const Triangle& t) { return t.node == barriers; });
    ASSERT_TRUE(bounds);
    EXPECT_LT((*bounds)[0].z, -ReadTrack().finish - 100.0f);
    EXPECT_GT((*bounds)[1].z, 10.0f);
    EXPECT_NEAR((*bounds)[0].x, -(*bounds)[1].x, 0.01f);
}

}  // namespace
}  // namespace modelgen::test
