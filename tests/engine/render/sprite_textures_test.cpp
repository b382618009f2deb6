// The UI's sprite textures: read once, and a picture that cannot be read is named and stands out.
#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"
#include "engine/render/SpriteTextures.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Sprite.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

// The first bytes of a 4 × 2 PNG: all the sprite table reads of a file.
std::string PngHeader() {
    const unsigned char bytes[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                     'I',  'H', 'D', 'R', 0,    0,    0,    4,    0, 0, 0, 2};
    // The length is passed along because the bytes contain zeros; without it the string would end
    // at the first one.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

class SpriteTexturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::WriteBytes(data / "UI/Panel.png", PngHeader());
        testing::WriteBytes(data / "UI/Damaged.png", PngHeader());
        // The files are written first, and then the folder is made the one that sprite names are
        // looked up in.
        Resources::SetDataFolder(data.path());
    }
    // The data folder is shared by the whole program, so it is reset before the temporary folder
    // goes away.
    void TearDown() override { Resources::SetDataFolder({}); }

    // Reads every file as a 4 × 2 red picture, except those named Damaged.
    Bitmap Read(const std::filesystem::path& file) {
        // Counted before anything can throw, so failed attempts are included.
        ++reads;
        if (file.filename() == "Damaged.png") {
            throw AssetError(file.string(), "", "is a damaged PNG");
        }
        return Bitmap(4, 2, Color::red());
    }

    testing::TempDir data;
    SpriteTable table;
    int reads = 0;
    // The reader refers back to this fixture. Being declared last, textures is destroyed first,
    // while the members the reader uses still exist.
    SpriteTextures textures{[this](const std::filesystem::path& file) { return Read(file); }};
};

TEST_F(SpriteTexturesTest, EachImageIsReadOnceAndKept) {
    const int panel = table.Load("UI/Panel")->id;
    Texture& first = textures.Get(table, panel);
    EXPECT_EQ(first.width(), 4);
    EXPECT_EQ(first.image().GetPixel(0, 0), Color::red());
    EXPECT_FALSE(textures.IsPlaceholder(first));
    for (int i = 0; i < 3; ++i) {
        // Comparing addresses shows that the same texture comes back, not an equal copy.
        EXPECT_EQ(&textures.Get(table, panel), &first);
    }
    EXPECT_EQ(reads, 1);
}

TEST_F(SpriteTexturesTest, AnImageThatCannotBeReadIsNamedOnceAndAPlaceholderDrawsInstead) {
    CaptureLogSink log;
    const int damaged = table.Load("UI/Damaged")->id;
    const int panel = table.Load("UI/Panel")->id;
    // Two rounds, yet the log below may hold each message once: a failure is remembered like a
    // success.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(textures.IsPlaceholder(textures.Get(table, damaged)));
        // No sprite loaded here has the id 99, so there is not even a file to name in the message.
        EXPECT_TRUE(textures.IsPlaceholder(textures.Get(table, 99)));
    }
    EXPECT_EQ(log.Count(LogLevel::Error, "Sprite UI/Damaged: " + (data / "UI/Damaged.png").string() +
                                             ": is a damaged PNG; drawn as a placeholder"),
              1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Sprite 99 is not one of the UI's images"), 1);
    const Texture& placeholder = textures.Get(table, damaged);
    EXPECT_EQ(placeholder.filter(), TextureFilter::Point);
    EXPECT_EQ(placeholder.image().GetPixel(0, 0), Color(1.0f, 0.0f, 1.0f, 1.0f));
    // Magenta at x = 0 and black at x = 4 show a pattern, which point filtering keeps sharp.
    EXPECT_EQ(placeholder.image().GetPixel(4, 0), Color::black());

    // Built without a reader, so even a good picture ends as a placeholder, with a message of its
    // own.
    SpriteTextures noReader;
    EXPECT_TRUE(noReader.IsPlaceholder(noReader.Get(table, panel)));
    EXPECT_EQ(log.Count(LogLevel::Error, "Sprite UI/Panel (" + (data / "UI/Panel.png").string() +
                                             ") cannot be read: the renderer has no image reader"),
              1);
}

}  // namespace
}  // namespace engine
