/*
 * Checks the application's named caches for fonts, sprites, materials and mesh factories. A load
 * under a name already cached returns the cached entry without reading its file, and a new name
 * always makes a separate entry even from the same file. The find calls return null on a miss when
 * their second argument is false. Each picture is written fresh with stb before it is loaded, so
 * every case controls its own file, and each failing load or find is checked inside
 * EXPECT_FATAL_EXIT_PRINTING against its exact error line.
 */
#include "tests/shell/app_fixture.h"

#include "base/exit_cleanup.h"

#include <stb/stb_image_write.h>

#include <cstdlib>

namespace {

class AppResources : public AppFixture {
protected:
    static void WritePng(const std::string& file, int w, int h) {
        // Every byte is 200, alpha included, so the picture is a uniform, partly transparent grey;
        // rows are packed, hence the stride of w * 4.
        std::vector<unsigned char> rgba(size_t(w) * h * 4, 200);
        stbi_write_png(file.c_str(), w, h, 4, rgba.data(), w * 4);
    }
};

TEST_F(AppResources, ANameLoadsOnceAndTwoNamesLoadTwice) {
    Start();
    TestApp& app = Make();
    FontEntry* font = app.LoadFont("FONT_A", kDejaVu);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetName(), "FONT_A");
    // LoadFont is given no size, yet the font it makes here has size 10.
    EXPECT_EQ(font->GetFont()->GetSize(), 10);
    EXPECT_GT(font->TextWidth("Hello"), 0);
    // The second load reads no file: a missing one does not matter.
    EXPECT_EQ(app.LoadFont("FONT_A", "missing.ttf"), font);
    FontEntry* other = app.LoadFont("FONT_B", kDejaVu);
    EXPECT_NE(other, font);
    // Two names over one file give two distinct font objects, not one shared font.
    EXPECT_NE(other->GetFont(), font->GetFont());
    EXPECT_EQ(app.FindFont("FONT_B", true), other);
    // Lookup is case-sensitive, and with false the miss returns null instead of ending the
    // program.
    EXPECT_EQ(app.FindFont("font_b", false), nullptr);

    WritePng("car.png", 24, 12);
    SpriteEntry* sprite = app.LoadSprite("SPRITE_CAR", "car.png");
    EXPECT_EQ(sprite->GetWidth(), 24);
    EXPECT_EQ(sprite->GetHeight(), 12);
    EXPECT_EQ(app.LoadSprite("SPRITE_CAR", "gone.png"), sprite);
    EXPECT_NE(app.LoadSprite("SPRITE_CAR2", "car.png"), sprite);
    EXPECT_EQ(app.FindSprite("SPRITE_CAR", true), sprite);
    EXPECT_EQ(app.FindSprite("SPRITE_NONE", false), nullptr);

    // A tinted sprite always reads its file and is appended even under a cached name.
    SpriteEntry* tinted = app.LoadTintedSprite("SPRITE_CAR", "car.png", 255, 0, 0);
    EXPECT_NE(tinted, sprite);
    // The cache still answers with the first sprite, so the tinted entry is reachable only through
    // the pointer LoadTintedSprite returned.
    EXPECT_EQ(app.FindSprite("SPRITE_CAR", true), sprite);
}

TEST_F(AppResources, TexturesBecomeMaterialsAndFactoriesLoadPerName) {
    Start();
    TestApp& app = Make();
    WritePng("wood.png", 4, 4);
    MaterialEntry* wood = app.LoadTexture("TEXTURE_WOOD", "wood.png");
    EXPECT_EQ(wood->GetName(), "TEXTURE_WOOD");
    EXPECT_EQ(wood->GetMaterial()->GetName(), "TEXTURE_WOOD");
    EXPECT_EQ(app.FindMaterial("TEXTURE_WOOD", true), wood);
    // The material is also registered with the engine under the same name, so the engine's own
    // lookup finds it.
    EXPECT_EQ(app.GetEngine()->FindMaterial("TEXTURE_WOOD"), wood->GetMaterial());
    EXPECT_EQ(app.LoadTexture("TEXTURE_WOOD", "gone.png"), wood);
    EXPECT_EQ(app.FindMaterial("TEXTURE_STONE", false), nullptr);

    // A one-triangle OBJ mesh: three vertices and one face.
    Write("box.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    MeshFactoryEntry* car = app.LoadMeshFactory("CAR_RED", "box.obj");
    MeshFactoryEntry* other = app.LoadMeshFactory("CAR_BLUE", "box.obj");
    EXPECT_NE(car->GetFactory(), other->GetFactory());
    EXPECT_EQ(app.LoadMeshFactory("CAR_RED", "gone.obj"), car);
    // Setting the material on one entry reaches only its own factory; the other name's factory
    // keeps none, which shows the two do not share a factory.
    car->SetMaterial(wood);
    EXPECT_EQ(car->GetFactory()->GetMaterial(), wood->GetMaterial());
    EXPECT_EQ(other->GetFactory()->GetMaterial(), nullptr);
    EXPECT_EQ(app.FindMeshFactory("CAR_BLUE", true), other);
    EXPECT_EQ(app.FindMeshFactory("CAR_GREEN", false), nullptr);
}

TEST_F(AppResources, LargePicturesKeepTheirSize) {
    Start();
    TestApp& app = Make();
    WritePng("map.png", 3072, 1536);
    // The sprite reports the picture's own width and height, not another size.
    SpriteEntry* map = app.LoadSprite("MAP", "map.png");
    EXPECT_EQ(map->GetWidth(), 3072);
    EXPECT_EQ(map->GetHeight(), 1536);
}

// Each failure prints its line, names the cache name or the file, and ends with exit code 1.
TEST_F(AppResources, FailuresPrintTheirLineAndEndTheProgram) {
    Start();
    // The picture decodes, so the case below expects the create line rather than the load line.
    WritePng("huge.png", 16385, 1);
    // A file with a .png name but text content, so decoding it fails.
    Write("not-a-picture.png", "text");
    struct Case {
        std::function<void(TestApp&)> action;
        const char* line;
    };
    const Case cases[] = {
        {[](TestApp& a) { a.LoadFont("FONT_X", "missing.ttf"); }, "Cannot load font \"FONT_X\"!"},
        {[](TestApp& a) { a.FindFont("FONT_X", true); }, "Cannot find font \"FONT_X\"!"},
        {[](TestApp& a) { a.LoadSprite("S", "missing.png"); },
         "Cannot load image \"missing.png\"!"},
        {[](TestApp& a) { a.LoadSprite("S", "not-a-picture.png"); },
         "Cannot load image \"not-a-picture.png\"!"},
        {[](TestApp& a) { a.LoadTintedSprite("S", "missing.png", 1, 2, 3); },
         "Cannot load image \"missing.png\"!"},
        {[](TestApp& a) { a.LoadSprite("S_HUGE", "huge.png"); },
         "Cannot create sprite \"S_HUGE\"!"},
        {[](TestApp& a) { a.FindSprite("S", true); }, "Cannot find sprite \"S\"!"},
        {[](TestApp& a) { a.LoadTexture("T", "missing.png"); },
         "Cannot load texture \"missing.png\"!"},
        {[](TestApp& a) { a.FindMaterial("T", true); }, "Cannot find material \"T\"!"},
        {[](TestApp& a) { a.LoadMeshFactory("M", "missing.obj"); },
         "Cannot load mesh factory \"M\"!"},
        {[](TestApp& a) { a.FindMeshFactory("M", true); }, "Cannot find mesh factory \"M\"!"},
    };
    for (const auto& c : cases) {
        // Make runs inside each case, so every fatal exit starts from a fresh application, with
        // ExitCleanup registered to run as that program ends.
        EXPECT_FATAL_EXIT_PRINTING(
            {
                std::atexit(ExitCleanup);
                c.action(Make());
            },
            std::string("\nError: ") + c.line + "\n\n");
    }
}

} // namespace
