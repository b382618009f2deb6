// modelgen: makes the game's own models, glTF binaries, from the readable descriptions in models/.
//
//   modelgen --assets DIR --out DIR [--preview DIR [--look X,Y,Z:X,Y,Z]...] [--icon FILE] DESCRIPTION.json...
//
// Each description becomes OUT/<its name>.glb. With --preview, each written model is read back and
// drawn in software into PREVIEW/<its name>.png, all cars side by side into Cars.png, and the
// scenes with the cars on the grid into Race.png: from behind the grid and at the finish, or from
// each --look eye:target. With --icon, the first car (by name) is drawn as the game's icon.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include "engine/resources/AssetError.h"
#include "tools/modelgen/Build.h"
#include "tools/modelgen/Description.h"
#include "tools/modelgen/Gltf.h"
#include "tools/modelgen/Inspect.h"
#include "tools/modelgen/Preview.h"

// Works in three stages: write the models, then draw the previews, then the icon. A description
// that fails is reported and counted, and the next one is still tried; the later stages run only
// while the count is zero.
int main(int argc, char** argv) {
    CLI::App app{"Generates the game's models from their descriptions"};
    std::filesystem::path assets, out, preview;
    std::vector<std::filesystem::path> descriptions;
    app.add_option("--assets", assets, "The data folder the car colour schemes and the track are read from")
        ->required();
    app.add_option("--out", out, "Where the .glb files go")->required();
    app.add_option("--preview", preview, "Also draw every model into a PNG in this folder");
    std::filesystem::path icon;
    app.add_option("--icon", icon, "Also draw the game's icon from the first car into this PNG file");
    std::vector<std::string> looks;
    // A vector option would otherwise go on taking the values after it, and the description paths
    // that follow --look would be read as views. Each --look takes one value and may be repeated.
    app.add_option("--look", looks, "A view of the race scene for the preview, as eye:target (x,y,z:x,y,z)")
        ->allow_extra_args(false);
    app.add_option("descriptions", descriptions, "Model descriptions (.json)")->required();
    // Returns from main at once on a bad command line or on --help.
    CLI11_PARSE(app, argc, argv);

    int failures = 0;
    // Ordered by name, which fixes the order of the cars on the sheet and decides which one is the
    // first. A second description with the same name replaces the earlier entry. It stays empty
    // unless a preview or an icon is asked for.
    std::map<std::string, std::unique_ptr<modelgen::LoadedModel>> written;
    std::vector<float> lanes;
    // Stands when no described scene brings a track.
    float finishZ = -400.0f;
    std::error_code error;
    // The error code form is used because this call lies outside the try blocks; without the
    // folder no model could be written, so the run ends here. A folder that already exists is no
    // error.
    std::filesystem::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "modelgen: %s: %s\n", out.string().c_str(), error.message().c_str());
        return 1;
    }
    for (const auto& file : descriptions) {
        try {
            const modelgen::Description description = modelgen::LoadDescription(file, assets);
            const modelgen::Node root = modelgen::BuildModel(description);
            const auto glb = out / (description.name + ".glb");
            modelgen::WriteGlb(root, description.palette, glb);
            if (!preview.empty() || !icon.empty()) {
                written[description.name] = std::make_unique<modelgen::LoadedModel>(modelgen::LoadGlb(glb));
                // The first scene that yields lanes sets both the lanes and the finish, so the two
                // belong to the same track. The race runs towards -Z, hence the sign: a finish
                // distance of 402 gives -402.
                if (description.scene && description.scene->track && lanes.empty()) {
                    lanes = modelgen::LaneCentres(*description.scene->track);
                    finishZ = -description.scene->track->finishDistance;
                }
            }
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "modelgen: %s\n", failure.what());
            ++failures;
        }
    }
    if (!preview.empty() && failures == 0) {
        try {
            std::filesystem::create_directories(preview);
            std::vector<const modelgen::LoadedModel*> scene, cars;
            for (const auto& [name, model] : written) {
                // A model counts as a car when it has a node of this name; whatever lacks it is
                // treated as part of the scene.
                if (model->Find("Wheel_FL") != nullptr) {
                    modelgen::WritePng(modelgen::CarPreview(*model), preview / (name + ".png"));
                    cars.push_back(model.get());
                } else {
                    scene.push_back(model.get());
                }
            }
            if (!cars.empty()) {
                modelgen::WritePng(modelgen::CarSheet(cars), preview / "Cars.png");
            }
            // The views are read only when there is a scene to draw, so without one the --look
            // values are not checked.
            if (!scene.empty()) {
                std::vector<modelgen::RaceShot> shots = modelgen::DefaultRaceShots(lanes, finishZ);
                if (!looks.empty()) {
                    // Views given by the user replace the default ones rather than join them.
                    shots.clear();
                    for (const std::string& look : looks) {
                        modelgen::Vec3 eye, target;
                        // All six numbers must be read. "0,2,5:0,1" yields five and throws, which
                        // leaves Race.png undrawn and also skips the icon, while the car pictures
                        // are already on disk.
                        if (std::sscanf(look.c_str(), "%f,%f,%f:%f,%f,%f", &eye.x, &eye.y, &eye.z, &target.x,
                                        &target.y, &target.z) != 6) {
                            throw std::invalid_argument("--look " + look +
                                                        ": expected eye:target as x,y,z:x,y,z");
                        }
                        shots.push_back({modelgen::SceneView(eye, target), 0.0f, 0.0f});
                    }
                }
                modelgen::WritePng(modelgen::RacePreview(scene, cars, lanes, shots), preview / "Race.png");
            }
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "modelgen: %s\n", failure.what());
            ++failures;
        }
    }
    if (!icon.empty() && failures == 0) {
        try {
            // The map is sorted, so the first match is the first car by name, whatever the order
            // on the command line.
            const auto first = std::find_if(written.begin(), written.end(), [](const auto& entry) {
                return entry.second->Find("Wheel_FL") != nullptr;
            });
            if (first == written.end()) {
                throw std::invalid_argument("--icon: no car among the descriptions to draw it from");
            }
            std::filesystem::create_directories(icon.parent_path());
            modelgen::WritePng(modelgen::AppIcon(*first->second), icon);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "modelgen: %s\n", failure.what());
            ++failures;
        }
    }
    // Any counted failure makes the exit code 1, so a build step that calls the tool can stop on
    // it.
    return failures == 0 ? 0 : 1;
}
