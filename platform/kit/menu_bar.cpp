// The menu bar: its strip and drop-down panel drawn, and the mouse presses and
// Escape that open, choose from and close it.
#include "platform/kit/menu_bar.h"

#include <algorithm>
#include <set>

#include "platform/kit/text.h"

namespace kit {
namespace {

constexpr int kLabelSize = 12;     // font size of the labels
constexpr int kTitlePadding = 8;   // left and right of the title
constexpr int kItemHeight = kMenuItemHeight;
constexpr int kSeparatorHeight = 8;
constexpr int kGutter = 20;        // left of the items, where the radio mark goes
constexpr int kPanelRightPadding = 16;
constexpr int kMinPanelWidth = 96;

// Fill colours carry full alpha because they are written straight into pixels. Text colours are
// plain 0xRRGGBB because ComposeMask takes the colour without alpha.
constexpr uint32_t kBarColour = 0xFFE8E8E8u;
constexpr uint32_t kPanelColour = 0xFFF4F4F4u;
constexpr uint32_t kHoverColour = 0xFF3D6FB6u;
constexpr uint32_t kTextColour = 0x101010u;
constexpr uint32_t kHoverTextColour = 0xFFFFFFu;
constexpr uint32_t kLineColour = 0xFFA0A0A0u;

// The window's single menu. revision goes up on each change to what is drawn, so the window can
// tell when to redraw by comparing Revision values.
struct MenuState {
    std::string title;
    std::vector<MenuItem> items;
    MenuCallback callback = nullptr;
    std::set<int> marked;
    bool open = false;
    int hovered = -1;  // item index under the mouse, -1 for none
    int revision = 0;
};

MenuState gMenu;

// "等倍(&1)" is shown "等倍(1)".
std::string Shown(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An ampersand is dropped and the byte after it is shown as it is, so "&&" shows one "&".
        // A trailing "&" has nothing after it and stays.
        if (text[i] == '&' && i + 1 < text.size()) {
            out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

int TextWidth(const std::string& text) {
    const GlyphMask* mask = RenderGlyphMask(Shown(text), kLabelSize);
    // With no glyph mask the width is guessed at 8 pixels per byte of the raw text, ampersands
    // included.
    return mask ? mask->width : 8 * int(text.size());
}

int TitleWidth() { return TextWidth(gMenu.title) + 2 * kTitlePadding; }

int PanelWidth() {
    int widest = 0;
    for (const MenuItem& item : gMenu.items)
        if (item.command != 0) widest = std::max(widest, TextWidth(item.text));
    // Separators do not widen the panel. A widest label of 50 gives 20 + 50 + 16 = 86, which is
    // raised to 96.
    return std::max(kMinPanelWidth, kGutter + widest + kPanelRightPadding);
}

int ItemHeight(const MenuItem& item) { return item.command == 0 ? kSeparatorHeight : kItemHeight; }

int PanelHeight() {
    // Starts at 2 for the top row above the first item and the bottom border row. Three items and
    // one separator give 2 + 60 + 8 = 70.
    int height = 2;
    for (const MenuItem& item : gMenu.items) height += ItemHeight(item);
    return height;
}

// The index of the item at window pixel (x, y) of the open drop-down, or -1
// (also for separators and outside the drop-down).
int ItemAt(int x, int y) {
    if (!gMenu.open || x < 0 || x >= PanelWidth()) return -1;
    // The first item starts one row below the strip, at y 21, matching top = 1 in DrawDropDown;
    // the two must change together.
    int top = kMenuBarHeight + 1;
    for (size_t i = 0; i < gMenu.items.size(); ++i) {
        const int height = ItemHeight(gMenu.items[i]);
        if (y >= top && y < top + height) return gMenu.items[i].command == 0 ? -1 : int(i);
        top += height;
    }
    return -1;
}

bool InPanel(int x, int y) {
    // Unlike ItemAt, this also counts border rows and separators, so a press on them keeps the
    // drop-down open.
    return gMenu.open && x >= 0 && x < PanelWidth() && y >= kMenuBarHeight && y < kMenuBarHeight + PanelHeight();
}

// With an empty title nothing is clickable, so the drop-down cannot be opened.
bool OnTitle(int x, int y) { return !gMenu.title.empty() && x >= 0 && x < TitleWidth() && y >= 0 && y < kMenuBarHeight; }

void Changed() { ++gMenu.revision; }

void FillRect(Picture& picture, int x, int y, int w, int h, uint32_t argb) {
    // Clipped to the picture, so a rectangle partly outside it, such as an edge pixel of the radio
    // dot, is cut.
    for (int j = std::max(0, y); j < std::min(picture.height, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(picture.width, x + w); ++i) picture.at(i, j) = argb;
}

void Label(Picture& picture, int x, int top, int height, const std::string& text, uint32_t rgb) {
    if (const GlyphMask* mask = RenderGlyphMask(Shown(text), kLabelSize)) {
        // Centres the glyph block vertically in the row; when no mask is rendered nothing is
        // drawn.
        const int y = top + (height - mask->height) / 2;
        ComposeMask(picture, x, y, mask->coverage.data(), mask->width, mask->width, mask->height, rgb, kBlendOff);
    }
}

}  // namespace

void SetMenu(const std::string& title, const std::vector<MenuItem>& items, MenuCallback callback) {
    gMenu.title = title;
    gMenu.items = items;
    gMenu.callback = callback;
    // Marks and the open state belonged to the old items, so they are dropped.
    gMenu.marked.clear();
    gMenu.open = false;
    gMenu.hovered = -1;
    Changed();
}

void CheckMenuRadio(int first, int last, int command) {
    for (const MenuItem& item : gMenu.items)
        if (item.command >= first && item.command <= last) gMenu.marked.erase(item.command);
    gMenu.marked.insert(command);
    Changed();
}

int CheckedMenuItem(int first, int last) {
    for (const MenuItem& item : gMenu.items)
        if (item.command >= first && item.command <= last && gMenu.marked.count(item.command)) return item.command;
    return 0;
}

namespace menu {

void MouseDown(int x, int y) {
    // A press on the title toggles the drop-down. A press inside the open panel does nothing here,
    // because choosing waits for the release.
    if (OnTitle(x, y)) {
        gMenu.open = !gMenu.open;
        gMenu.hovered = -1;
        Changed();
    } else if (!InPanel(x, y)) {
        Close();
    }
}

void MouseUp(int x, int y) {
    const int index = ItemAt(x, y);
    if (index < 0) return;
    // The command is read, then the drop-down closes before the callback runs, so the callback
    // sees a closed menu and may replace it with SetMenu. The callback's return value is not used.
    const int command = gMenu.items[size_t(index)].command;
    Close();
    if (gMenu.callback) gMenu.callback(unsigned(command));
}

void MouseMove(int x, int y) {
    const int index = ItemAt(x, y);
    // Revision moves only when the item under the mouse changes, not on every motion.
    if (index != gMenu.hovered) {
        gMenu.hovered = index;
        Changed();
    }
}

bool EscapeDown() {
    // When the menu is closed, Escape is left to the game.
    if (!gMenu.open) return false;
    Close();
    return true;
}

void Close() {
    // Closing a menu that is already closed leaves revision unchanged.
    if (!gMenu.open) return;
    gMenu.open = false;
    gMenu.hovered = -1;
    Changed();
}

bool IsOpen() { return gMenu.open; }

int Revision() { return gMenu.revision; }

void DrawStrip(Picture& strip, int width) {
    // The strip is at least 1 pixel wide, so a zero or negative width still gives a usable
    // picture; its bottom row becomes the border line.
    strip = Picture(std::max(1, width), kMenuBarHeight, false);
    FillPicture(strip, kBarColour);
    FillRect(strip, 0, kMenuBarHeight - 1, strip.width, 1, kLineColour);
    if (gMenu.title.empty()) return;
    uint32_t rgb = kTextColour;
    if (gMenu.open) {
        // The highlight stops above the bottom line.
        FillRect(strip, 0, 0, TitleWidth(), kMenuBarHeight - 1, kHoverColour);
        rgb = kHoverTextColour;
    }
    Label(strip, kTitlePadding, 0, kMenuBarHeight, gMenu.title, rgb);
}

bool DrawDropDown(Picture& panel) {
    if (!gMenu.open) return false;
    panel = Picture(PanelWidth(), PanelHeight(), false);
    // The whole panel starts as border colour, then the inside is refilled, leaving one column at
    // each side and the bottom row. Row 0 stays panel colour, sitting under the strip's own line.
    FillPicture(panel, kLineColour);
    FillRect(panel, 1, 0, panel.width - 2, panel.height - 1, kPanelColour);
    int top = 1;
    for (size_t i = 0; i < gMenu.items.size(); ++i) {
        const MenuItem& item = gMenu.items[i];
        const int height = ItemHeight(item);
        if (item.command == 0) {
            // A separator is a 1-pixel line through its middle, inset 4 pixels on each side.
            FillRect(panel, 4, top + height / 2, panel.width - 8, 1, kLineColour);
        } else {
            const bool hovered = int(i) == gMenu.hovered;
            if (hovered) FillRect(panel, 1, top, panel.width - 2, height, kHoverColour);
            const uint32_t rgb = hovered ? kHoverTextColour : kTextColour;
            if (gMenu.marked.count(item.command)) {
                // The radio mark: a small filled dot in the gutter.
                const int cx = kGutter / 2, cy = top + height / 2;
                // Draws a disc of radius 3 centred at x 10 and the middle of the row, in the
                // label's colour made opaque, so it turns white with the hover.
                for (int dy = -3; dy <= 3; ++dy)
                    for (int dx = -3; dx <= 3; ++dx)
                        if (dx * dx + dy * dy <= 9) FillRect(panel, cx + dx, cy + dy, 1, 1, 0xFF000000u | rgb);
            }
            Label(panel, kGutter, top, height, item.text, rgb);
        }
        top += height;
    }
    return true;
}

void Reset() { gMenu = MenuState(); }

}  // namespace menu
}  // namespace kit
