#include "engine/gl_atlas.h"

#include "engine/gl_program.h"

#include <algorithm>

namespace engine {

namespace {

// A texel of space right and below every picture, so that a texel fetched a hair past a
// picture's edge is never a neighbour's.
constexpr int kGap = 1;

struct Room {
    int x, y, width, height;
};

} // namespace

// Rows of pictures (shelves) filled left to right, each as high as its first picture; the room
// of removed pictures is used again whole for any picture it holds.
struct GLAtlas::Page {
    struct Shelf {
        int y, height, used;
    };

    GLuint texture = 0;
    std::vector<Shelf> shelves;
    int used_height = 0;
    std::vector<Room> free;

    bool Fit(int width, int height, Room& room) {
        const auto freed = std::find_if(free.begin(), free.end(), [&](const Room& r) {
            return r.width >= width && r.height >= height;
        });
        if (freed != free.end()) {
            room = *freed;
            free.erase(freed);
            return true;
        }
        for (Shelf& shelf : shelves) {
            if (shelf.height >= height && shelf.height <= 2 * height &&
                kPageSide - shelf.used >= width) {
                room = {shelf.used, shelf.y, width, shelf.height};
                shelf.used += width;
                return true;
            }
        }
        if (kPageSide - used_height < height)
            return false;
        shelves.push_back({used_height, height, width});
        room = {0, used_height, width, height};
        used_height += height;
        return true;
    }
};

GLAtlas::GLAtlas() = default;

GLAtlas::~GLAtlas() = default;

AtlasRegion GLAtlas::Place(int width, int height, const std::uint8_t* rgba) {
    if (width > kMaxPacked || height > kMaxPacked)
        return {MakeTexture(GL_RGBA8, GL_RGBA, width, height, rgba), 0, 0, true};
    Room room{};
    Page* page = nullptr;
    for (const auto& p : pages_)
        if (p->Fit(width + kGap, height + kGap, room)) {
            page = p.get();
            break;
        }
    if (page == nullptr) {
        auto fresh = std::make_unique<Page>();
        // Cleared, so that the gaps between pictures are transparent.
        const std::vector<std::uint8_t> clear(std::size_t(kPageSide) * kPageSide * 4, 0);
        fresh->texture = MakeTexture(GL_RGBA8, GL_RGBA, kPageSide, kPageSide, clear.data());
        fresh->Fit(width + kGap, height + kGap, room);
        page = fresh.get();
        pages_.push_back(std::move(fresh));
    }
    glBindTexture(GL_TEXTURE_2D, page->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, room.x, room.y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                    rgba);
    return {page->texture, room.x, room.y, false};
}

void GLAtlas::Remove(const AtlasRegion& region, int width, int height) {
    if (region.own) {
        glDeleteTextures(1, &region.texture);
        return;
    }
    for (const auto& page : pages_)
        if (page->texture == region.texture)
            page->free.push_back({region.x, region.y, width + kGap, height + kGap});
}

void GLAtlas::Release() {
    for (const auto& page : pages_)
        glDeleteTextures(1, &page->texture);
    pages_.clear();
}

} // namespace engine
