/*
 * Checks the edition's window lists against the windows the managers actually loaded. For each
 * list it reads the description files, reads each description's "_name", and looks for that name
 * in the manager's loaded windows. The search goes forward in load order, and each mismatch is
 * recorded as a file-and-reason fault. CheckGameWindowLists runs this on the scene list and on the
 * in-level panel list, and DescribeWindowCheckFaults joins the faults into one text.
 */
#include "app/WindowCheck.h"

#include <pugixml.hpp>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "core/Application.h"
#include "core/ResourceRepository.h"
#include "gameplay/Gameplay.h"
#include "gameplay/HUD_Base.h"
#include "gui/windows/WindowManager.h"
#include "screens/WindowFactory.h"

namespace {

// The "file" of every element of the list; false when the list cannot be read.
bool ReadListFiles(const std::string& listName, std::vector<std::string>& files) {
    VCResourceRepository* repository = AppRepository;
    pugi::xml_document* list = repository ? repository->GetXml(listName) : nullptr;
    if (!list) return false;
    for (pugi::xml_node c = list->document_element().first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        // Elements without a "file" attribute are skipped and give no fault.
        if (pugi::xml_attribute file = c.attribute("file")) files.emplace_back(file.value());
    }
    // The document is released once the names are copied out.
    repository->Release(listName);
    return true;
}

// The "_name" of the description; false when it cannot be read or has none.
bool ReadWindowName(const std::string& file, std::string& name) {
    VCResourceRepository* repository = AppRepository;
    pugi::xml_document* document = repository ? repository->GetXml(file) : nullptr;
    if (!document) return false;
    const pugi::xml_attribute attribute = document->document_element().attribute("_name");
    name = attribute.value();
    repository->Release(file);
    // The value is copied even when the attribute is missing, but false is returned in that case.
    return bool(attribute);
}

}  // namespace

std::vector<gcWindowCheckFault> CheckWindowList(const VCWindowManager& manager, const std::string& listName,
                                                bool hudList) {
    std::vector<gcWindowCheckFault> faults;
    std::vector<std::string> files;
    if (!ReadListFiles(listName, files)) {
        // An unreadable list gives this single fault, and nothing else in it is checked.
        faults.push_back({listName, "the window list cannot be read"});
        return faults;
    }
    // The manager appended the windows in list order; a description that gave none left no gap.
    const std::vector<VCWindow*>& loaded = manager.LoadedWindowList();
    // next is one past the last matched window, so each search resumes there and list order is
    // enforced. Example: list a, b, c against loaded a, c: a is found at 0, b finds nothing from 1
    // and is a fault, and c is found at 1.
    size_t next = 0;
    for (const std::string& file : files) {
        std::string name;
        if (!ReadWindowName(file, name)) {
            faults.push_back({file, "gives no window (no \"_name\")"});
            continue;
        }
        size_t at = next;
        while (at < loaded.size() && loaded[at]->GetName() != name) ++at;
        if (at == loaded.size()) {
            faults.push_back({file, "gives no window \"" + name + "\""});
            continue;
        }
        next = at + 1;
        const VCWindow& window = *loaded[at];
        // The panel class is checked only when the expected class matches, so each description
        // gives at most one fault.
        if (!HasExpectedWindowClass(name, window)) {
            faults.push_back({file, "gives \"" + name + "\" as another class than " + ExpectedWindowClass(name)});
        } else if (hudList && !dynamic_cast<const gcHUD_Base*>(&window)) {
            faults.push_back({file, "gives \"" + name + "\" as another class than gcHUD_Base"});
        }
    }
    return faults;
}

std::vector<gcWindowCheckFault> CheckGameWindowLists() {
    std::vector<gcWindowCheckFault> faults;
    const VNT::gPlist& edition = gcGameGlobals::GetEdition();
    if (const VCWindowManager* windows = gcGameGlobals::GetWindowManager())
        faults = CheckWindowList(*windows, edition.GetString("scenes"), false);
    const gcGame* game = gcGameGlobals::GetGame();
    const gcGameplay* gameplay = game ? game->GetGameplay() : nullptr;
    // Without a game, gameplay or HUD manager, the "gameplay_windows" list is not checked.
    if (const VCWindowManager* hud = gameplay ? gameplay->GetHudManager() : nullptr) {
        std::vector<gcWindowCheckFault> more = CheckWindowList(*hud, edition.GetString("gameplay_windows"), true);
        faults.insert(faults.end(), more.begin(), more.end());
    }
    return faults;
}

std::string DescribeWindowCheckFaults(const std::vector<gcWindowCheckFault>& faults) {
    std::string text;
    // Example: the fault {"a.xml", "gives no window"} becomes the line "a.xml": gives no window.
    // followed by a newline; no faults give an empty text.
    for (const gcWindowCheckFault& fault : faults) text += "\"" + fault.file + "\": " + fault.reason + ".\n";
    return text;
}
