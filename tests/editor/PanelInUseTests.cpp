#include "EditorTestSupport.h"

#include "CalvoraEditor.h"
#include "PanelLayout.h"

#include <vector>

#if JUCE_LINUX
#include <unistd.h>
#endif

// The front panel as a user meets it in a host: real clicks through the window's hit-testing, its
// menus item by item and at the panel's scale, its reels turning on their own timers, its settings
// shared by every open panel, and a host that does not follow a change of size.
namespace VNT::Testing
{
namespace
{
    struct MenuEntry
    {
        juce::String text;
        int id;
        bool ticked;

        bool operator== (const MenuEntry& other) const { return text == other.text && id == other.id && ticked == other.ticked; }
    };

    void PrintTo (const MenuEntry& e, std::ostream* os) { *os << "{ \"" << e.text << "\", " << e.id << ", " << (e.ticked ? "ticked" : "-") << " }"; }

    // Every item of a menu and its submenus, in order; a submenu is listed by its own name with id 0.
    std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> entries;
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            const auto& item = it.getItem();
            if (!item.isSeparator)
                entries.push_back ({ item.text, item.subMenu != nullptr ? 0 : item.itemID, item.isTicked });
        }
        return entries;
    }

    // The pop-up menu windows on the screen.
    std::vector<juce::Component*> menuWindows()
    {
        std::vector<juce::Component*> windows;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isShowing())
                windows.push_back (c);
        return windows;
    }

#if JUCE_LINUX
    // Pages lying wholly inside the product's embedded resources that this process has mapped in
    // memory, as the kernel's page map says.
    int residentResourcePages()
    {
        juce::FileInputStream pageMap (juce::File ("/proc/self/pagemap"));
        const auto page = (juce::uint64) sysconf (_SC_PAGESIZE);
        const auto set = productResources();
        int resident = 0;
        for (int i = 0; i < set.numNames; ++i)
        {
            int size = 0;
            const auto data = (juce::uint64) (juce::pointer_sized_uint) set.lookup (set.names[i], size);
            for (auto at = (data + page - 1) / page * page; at + page <= data + (juce::uint64) size; at += page)
            {
                juce::uint64 entry = 0;
                pageMap.setPosition ((juce::int64) (at / page * sizeof (entry)));
                if (pageMap.read (&entry, sizeof (entry)) == (int) sizeof (entry) && (entry >> 63) != 0)
                    ++resident;
            }
        }
        return resident;
    }
#endif

    class PanelInUseTest : public EditorTest
    {
    protected:
        void TearDown() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            pump (20);
            editors.clear();
            BaseEditor::hostShowsWholePanel = previousHostCheck;
        }

        CalvoraEditor& open (CalvoraProcessor& p)
        {
            editors.push_back (std::make_unique<CalvoraEditor> (p));
            return *editors.back();
        }

        // The editor in a window of its own, as a host shows it.
        CalvoraEditor& openInWindow()
        {
            auto& editor = open (processor);
            editor.setVisible (true);
            editor.addToDesktop (0);
            pump (20);
            return editor;
        }

        CalvoraProcessor otherProcessor;
        std::vector<std::unique_ptr<CalvoraEditor>> editors;
        std::function<std::optional<bool> (juce::Component&)> previousHostCheck = BaseEditor::hostShowsWholePanel;
    };

    const auto settingsButtonCentre = [] (const CalvoraEditor& e)
    { return juce::Point<float> ((float) e.getWidth() - 34.5f, (float) e.getHeight() - 14.5f); };
} // namespace

//==============================================================================
TEST_F (PanelInUseTest, SettingsMenuListsEveryItemWithItsIdAndTick)
{
    auto& editor = open (processor);
    editor.getMenu().handleResult (Menu::knobCircular);
    editor.getMenu().handleResult (Menu::sensitivityLow);
    editor.getMenu().handleResult (Menu::sizeXL);

    const std::vector<MenuEntry> expected{
        { "Knob Mode", 0, false },
        { "Linear", 1, false },
        { "Circular", 2, true },
        { "Knob Sensitivity", 0, false },
        { "Normal", 3, false },
        { "Medium", 4, false },
        { "Low", 5, true },
        { "GUI Size", 0, false },
        { "XS (80%)", 6, false },
        { "S (90%)", 7, false },
        { "M (100%)", 8, false },
        { "L (110%)", 9, false },
        { "XL (150%)", 10, true },
        { "XXL (200%)", 11, false },
        { "Check for Updates...", 12, false },
        { "Open Manual...", 13, false },
        { "About...", 14, false },
        { "Plugin/DAW Info...", 15, false },
        { "Save Preset...", 16, false },
    };
    EXPECT_EQ (entriesOf (editor.getMenu().createMenu()), expected);
}

TEST_F (PanelInUseTest, ReelsMenuTicksTheModeInUse)
{
    auto& editor = open (processor);
    for (const auto state : { sync, continuous, disabled })
    {
        editor.reelsMenuCallback (state);
        const std::vector<MenuEntry> expected{ { "Sync", 1, state == sync }, { "Continuous", 2, state == continuous }, { "Disabled", 3, state == disabled } };
        EXPECT_EQ (entriesOf (editor.createReelsMenu()), expected) << "mode " << (int) state;
    }
}

//==============================================================================
TEST_F (PanelInUseTest, ClicksOnTheHotSpotsReachTheirControls)
{
    auto& editor = openInWindow();

    // The name plate switches to the compact view and, there, back.
    clickInWindow (editor, PanelLayout::collapseSpot.toFloat().getCentre());
    ASSERT_TRUE (editor.isCollapsed());
    clickInWindow (editor, PanelLayout::collapseSpot.toFloat().getCentre().translated (0.0f, (float) -PanelLayout::compactShift));
    EXPECT_FALSE (editor.isCollapsed());

    // The area between the reels opens the reels menu; the settings button the settings menu.
    EXPECT_TRUE (clickOpensMenu (editor, PanelLayout::reelsSpot.toFloat().getCentre())) << "no reels menu";
    EXPECT_TRUE (clickOpensMenu (editor, settingsButtonCentre (editor))) << "no settings menu";
}

TEST_F (PanelInUseTest, MenusOpenAtThePanelsScale)
{
    auto& editor = openInWindow();
    editor.getMenu().handleResult (Menu::sizeXXL);
    pump (20);

    for (auto* button : { &editor.getSettingsButton(), &editor.getReelsButton() })
    {
        // Looked at before the message loop runs again, when the menu may close on a focus change.
        button->onClick();
        const auto windows = menuWindows();
        ASSERT_EQ (windows.size(), 1u) << button->getName();
        EXPECT_FLOAT_EQ (windows.front()->getDesktopScaleFactor() / juce::Desktop::getInstance().getGlobalScaleFactor(), 2.0f) << button->getName();
        juce::PopupMenu::dismissAllActiveMenus();
        pump (20);
    }
}

//==============================================================================
TEST_F (PanelInUseTest, ReelsTurnOnTheirOwnTimersAsTheModeAndTransportSay)
{
    auto& editor = openInWindow();
    auto& reel = editor.getRightReel();
    const auto repaints = countRepaints (reel);

    // The timer asks for new frames while the reel turns (every 41 ms at 7.5 ips, 23 ms at 15),
    // and for nothing while it stands still.
    const auto requestsWhilePumping = [&] (int milliseconds)
    {
        const int before = *repaints;
        pump (milliseconds);
        return *repaints - before;
    };
    const auto keepsAsking = [&]
    {
        const int before = *repaints;
        return pumpUntil ([&]
                          { return *repaints - before >= 5; });
    };

    parameter ("Tape Spd").setValueNotifyingHost (0.0f);
    editor.reelsMenuCallback (sync);
    processor.transportRunning = false;
    EXPECT_EQ (requestsWhilePumping (400), 0);

    processor.transportRunning = true;
    EXPECT_TRUE (keepsAsking());
    EXPECT_EQ (reel.getTimerInterval(), 41);

    editor.reelsMenuCallback (disabled);
    EXPECT_EQ (requestsWhilePumping (400), 0);

    processor.transportRunning = false;
    editor.reelsMenuCallback (continuous);
    EXPECT_TRUE (keepsAsking());

    parameter ("Tape Spd").setValueNotifyingHost (1.0f);
    pump (50);
    EXPECT_EQ (reel.getTimerInterval(), 23);
    EXPECT_TRUE (keepsAsking());
}

//==============================================================================
TEST_F (PanelInUseTest, TwoEditorsTakingTurnsKeepEachOthersChoices)
{
    auto& first = open (processor);
    auto& second = open (otherProcessor);

    first.getMenu().handleResult (Menu::sizeL);
    second.getCollapseButton().triggerClick();
    pump (20);
    second.reelsMenuCallback (continuous);
    first.getMenu().handleResult (Menu::knobCircular);

    const auto onDisk = settingsOnDisk();
    EXPECT_EQ (onDisk["gui_size"], juce::var ("l"));
    EXPECT_EQ (onDisk["collapsed"], juce::var (true));
    EXPECT_EQ (onDisk["reels_state"], juce::var (2));
    EXPECT_EQ (onDisk["knob_mode"], juce::var ("circular"));

    // A third editor opens as the file says.
    editors.clear();
    auto& third = open (processor);
    EXPECT_EQ (third.getMenu().getUiSize(), Menu::sizeL);
    EXPECT_TRUE (third.isCollapsed());
}

//==============================================================================
TEST_F (PanelInUseTest, AHostThatKeepsItsWindowGetsThePanelBackAtASizeItShowsWhole)
{
    auto& editor = openInWindow();
    ASSERT_EQ (editor.getBarNote(), juce::String());
    bool hostFollows = false;
    BaseEditor::hostShowsWholePanel = [&] (juce::Component&)
    { return std::optional<bool> (hostFollows); };

    // A larger interface size: the host keeps its window, so the panel goes back to 100 % and
    // says when the new size shows. The file holds the new size for the next opening.
    editor.getMenu().handleResult (Menu::sizeL);
    EXPECT_EQ (editor.getTransform(), juce::AffineTransform::scale (1.1f));
    pump (BaseEditor::hostCheckMilliseconds + 200);
    EXPECT_EQ (editor.getTransform(), juce::AffineTransform());
    EXPECT_EQ (editor.getBarNote(), "Reopen the window to see the new size");
    EXPECT_EQ (settingsOnDisk()["gui_size"], juce::var ("l"));

    // The settings button and the controls stay in reach: a click on the button still opens the menu.
    EXPECT_TRUE (clickOpensMenu (editor, settingsButtonCentre (editor)));

    // The same for the compact view, and a host that follows clears the note.
    editor.getMenu().handleResult (Menu::sizeM);
    clickInWindow (editor, PanelLayout::collapseSpot.toFloat().getCentre());
    ASSERT_TRUE (editor.isCollapsed());
    hostFollows = true;
    pump (BaseEditor::hostCheckMilliseconds + 200);
    EXPECT_TRUE (editor.isCollapsed());
    EXPECT_EQ (editor.getBarNote(), juce::String());

    hostFollows = false;
    clickInWindow (editor, PanelLayout::collapseSpot.toFloat().getCentre().translated (0.0f, (float) -PanelLayout::compactShift));
    EXPECT_FALSE (editor.isCollapsed());
    pump (BaseEditor::hostCheckMilliseconds + 200);
    EXPECT_TRUE (editor.isCollapsed());
    EXPECT_EQ (editor.getHeight(), CalvoraEditor::compactHeight);
    EXPECT_EQ (settingsOnDisk()["collapsed"], juce::var (false));
    EXPECT_EQ (editor.getBarNote(), "Reopen the window to see the new size");

    // Reopened, the panel shows what the file says.
    editors.clear();
    auto& reopened = open (processor);
    EXPECT_FALSE (reopened.isCollapsed());
}

#if JUCE_LINUX
// Reading a picture may bring far more of the plug-in's file into memory than the picture itself
// (the system maps whole blocks around a page read): closing the last panel gives all of it back.
TEST_F (PanelInUseTest, ClosingTheLastPanelGivesBackThePagesOfTheEmbeddedPictures)
{
    auto& editor = open (processor);
    const auto before = editor.createComponentSnapshot (editor.getLocalBounds());
    ASSERT_GT (residentResourcePages(), 0);

    editors.clear();
    EXPECT_EQ (residentResourcePages(), 0);

    // Read again from the file, the pictures are what they were.
    auto& reopened = open (processor);
    EXPECT_TRUE (samePixels (reopened.createComponentSnapshot (reopened.getLocalBounds()), before));
}
#endif
} // namespace VNT::Testing
