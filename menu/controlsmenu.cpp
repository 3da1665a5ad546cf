#include "menu/controlsmenu.h"

#include <cstdio>

#include "core/clock.h"
#include "core/controls.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "core/padlayout.h"
#include "core/config.h"
#include "gfx/fonts.h"
#include "menu/actions_internal.h"
#include "core/language.h"
#include "menu/menu.h"
#include "menu/menutype.h"

namespace {

int page = 0;  // CONTROLS: which six actions show
constexpr int PAGES = (CONTROL_COUNT + ControlsButton::Rows - 1) / ControlsButton::Rows;

int actionOfRow(int button) {
    const int a = page * ControlsButton::Rows + button - ControlsButton::FirstRow;
    return button >= ControlsButton::FirstRow && button < ControlsButton::FirstRow + ControlsButton::Rows &&
                   a < CONTROL_COUNT
               ? a
               : -1;
}

std::string padLabel(int action) {
    if (action <= CONTROL_RIGHT) return tr("D-PAD");
    const int b = padButtonFor(action);
    return b < 0 ? "-" : padButtonName(b);
}

void nameControlRows(Menu* m) {
    for (int i = 0; i < ControlsButton::Rows; i++) {
        const int button = ControlsButton::FirstRow + i;
        const int a = actionOfRow(button);
        MenuButton& b = m->buttons[button];
        if (a < 0) {
            b.cell = -1;
            continue;
        }
        b.cell = TEXT_BUTTON_CELL;
        b.defined = 1;
        if (controlCapture.action == a)
            std::snprintf(b.name, sizeof b.name, tr("%s: %s"), controlLabel(a), tr("PRESS A KEY"));
        else {
            // Key names stay SDL's; "no key" is our own word.
            const std::string key = bindingLabel(options.controls.keys[a]);
            std::snprintf(b.name, sizeof b.name, tr("%s: %s / %s"), controlLabel(a),
                          key == "NONE" ? tr("NONE") : key.c_str(), padLabel(a).c_str());
        }
    }
    setName(m, ControlsButton::Page, page + 1 < PAGES ? tr("NEXT PAGE") : tr("FIRST PAGE"));
}

void nameMoreOptions(Menu* m) {
    setName(m, MoreOptionButton::Readout,
            options.showReadout ? tr("STEPS AND TIME ON") : tr("STEPS AND TIME OFF"));
    setName(m, MoreOptionButton::ColourMarks,
            options.colourMarks ? tr("COLOUR MARKS ON") : tr("COLOUR MARKS OFF"));
    char text[MENU_NAME_SIZE];
    std::snprintf(text, sizeof text, tr("%s: %s"), tr("LANGUAGE"), languageName(options.language));
    setName(m, MoreOptionButton::Language, text);
}

// The notice of a key just taken (or not).
void noteCapture() {
    static char notice[MENU_NAME_SIZE];
    if (!controlCapture.finished) return;
    if (controlCapture.finished == 2) {
        showMenuNotice(tr("NOTHING CHANGED"));
    } else if (controlCapture.swappedWith >= 0) {
        std::snprintf(notice, sizeof notice, tr("SWAPPED WITH %s"), controlLabel(controlCapture.swappedWith));
        showMenuNotice(notice);
    } else {
        showMenuNotice(tr("KEY CHANGED"));
    }
    controlCapture.finished = 0;
    controlCapture.swappedWith = -1;
}

}  // namespace

const char* controlLabel(int action) {
    static const char* const labels[CONTROL_COUNT] = {"UP",      "DOWN",        "LEFT",       "RIGHT",
                                                      "MENU",    "QUICK SAVE",  "QUICK LOAD", "REWIND",
                                                      "RESTART", "FULL SCREEN", "QUIT"};
    return action >= 0 && action < CONTROL_COUNT ? tr(labels[action]) : "";
}

int moreOptionsAction(Menu* m) {
    switch (m->selected) {
    case MoreOptionButton::Controls:
        click();
        page = 0;
        return MenuType::Controls;
    case MoreOptionButton::Readout: options.showReadout = !options.showReadout; break;
    case MoreOptionButton::ColourMarks: options.colourMarks = !options.colourMarks; break;
    case MoreOptionButton::Language: nextLanguage(options.language, sizeof options.language); break;
    case MoreOptionButton::Back: click(); return MenuType::Option;
    default: return 0;
    }
    saveOptions();
    nameMoreOptions(m);
    click();
    return 0;
}

int controlsAction(Menu* m) {
    if (m->selected == ControlsButton::Page) {
        page = (page + 1) % PAGES;
        nameControlRows(m);
        click();
        return 0;
    }
    if (m->selected == ControlsButton::Back) {
        click();
        return MenuType::MoreOptions;
    }
    const int a = actionOfRow(m->selected);
    if (a < 0) return 0;
    click();
    // The next key or pad button is the action's (input takes it).
    controlCapture.action = a;
    controlCapture.finished = 0;
    return 0;
}

void drawControlsMenus(Menu* m) {
    if (m->type == MenuType::MoreOptions) {
        nameMoreOptions(m);
        return;
    }
    if (m->type != MenuType::Controls) return;
    // A menu left while waiting forgets the wait.
    if (m != game.menuHead) controlCapture.action = -1;
    noteCapture();
    nameControlRows(m);
}
