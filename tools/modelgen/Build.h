#pragma once

// Builds a model's node tree from its description.
//
// Models are in glTF's frame: right-handed, +Y up, +Z the model's front, +X its left, in metres. A
// loader into the engine's left-handed frame (+X right) negates X, which keeps up and forward.
//
// A car's tree, with its origin on the ground at the middle of the car:
//
//   CarBase                       the car's root
//     Graphics                    the visible model's root
//       Body                      every body part; shakes and tilts as one
//         Bone_top                where the camera looks, on the roof
//         Exhaust_L, Exhaust_R    at the pipes' mouths; the pipes point backwards (-Z)
//       Wheel_FL, Wheel_FR,       at each wheel's centre, which is their origin: they spin about
//       Wheel_RL, Wheel_RR        their own X axis; L at +X, R at -X; each a leaf
//
// A scene's tree is its root (named after the description) holding the strip's generated nodes
// (Road, LaneMarkings, StartLine, FinishLine, Ground) and then the described nodes. The strip is laid out
// as the race places its cars, mirrored into glTF's frame: the game's lane i at x = -(first +
// spacing * i), the start at z = 0, the finish at z = -finishDistance.

#include <array>
#include <string>

#include "tools/modelgen/Description.h"
#include "tools/modelgen/Mesh.h"

namespace modelgen {

inline constexpr std::array<const char*, 10> kCarNodeNames{"CarBase",   "Graphics", "Body",     "Bone_top",
                                                           "Wheel_FL",  "Wheel_FR", "Wheel_RL", "Wheel_RR",
                                                           "Exhaust_L", "Exhaust_R"};

Node BuildModel(const Description& description);

// The game-frame x of each lane's centre, in lane order, and the same mirrored into glTF's frame.
std::vector<float> LaneCentres(const Track& track);

}  // namespace modelgen
