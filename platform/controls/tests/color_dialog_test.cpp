/*
 * Runs the colour chooser through ChooseColorA as a program would and plays the user with queued
 * steps. The call returns only when the dialog closes, so Run queues the steps first. Each runs
 * when the dialog's loop is idle, and the last one closes the dialog. Keys sent in a step are
 * handled after it, which is why an action and the check of its effect usually sit in separate
 * steps. The structure and the custom colours passed to the chooser belong to the fixture, so a
 * test can read there what came back.
 */
#include "platform/controls/color_dialog.h"

#include <array>
#include <string>

#include "platform/controls/color_swatches.h"
#include "platform/controls/tests/control_test_util.h"

namespace controltest {
namespace {

using namespace controls;

// The dialog is found by this title.
const std::string kCaption = Gbk(u8"颜色");

class ColorDialogTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // White stands for a free custom slot in these tests, so any other value there shows that a
    // colour was added.
    m_aCustom.fill(RGB(255, 255, 255));
    m_cc.lStructSize = sizeof(CHOOSECOLORA);
    m_cc.hwndOwner = m_hHost;
    // The chooser gets a pointer to the fixture's array of 16 colours, not a copy, so what it
    // writes on OK shows up in m_aCustom.
    m_cc.lpCustColors = m_aCustom.data();
  }

  // Looked up again on each call, because the window exists only while Run is under way. Before
  // and after that the result is null, which some tests use to check that no dialog is left.
  static HWND Dialog() { return headless::FindWindowByTitle(kCaption.c_str()); }
  static HWND Item(int nId) { return GetDlgItem(Dialog(), nId); }
  static std::string Text(int nId) {
    char sz[32] = {};
    GetDlgItemTextA(Dialog(), nId, sz, sizeof(sz));
    return sz;
  }
  static int Selection(int nId) { return GetSwatchSelection(Item(nId)); }
  // Clicks the middle of a swatch.
  static void ClickSwatch(int nId, int nIndex) {
    // The cell is measured in the swatch control's own coordinates, the same ones the click takes.
    const RECT rc = SwatchCellRect(Item(nId), nIndex);
    headless::Click(Item(nId), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }
  static void ClickItem(int nId) { headless::Click(Item(nId), 5, 5); }
  // Moves the focus to a field, which selects its text, and types over it
  // (the keys are handled once the step is over).
  static void TypeInto(int nId, const char* pszText) {
    SetDialogFocus(Item(nId));
    headless::TypeText(pszText);
  }
  // Reads the middle of the sample area, well away from its border.
  static COLORREF SamplePixel() {
    return headless::ClientPixel(Dialog(), (kColorSampleRect.left + kColorSampleRect.right) / 2,
                                 (kColorSampleRect.top + kColorSampleRect.bottom) / 2);
  }
  static int ClientWidth() {
    RECT rc{};
    GetClientRect(Dialog(), &rc);
    return rc.right;
  }

  // Runs the chooser with the steps, each when its loop is idle.
  BOOL Run(const std::vector<std::function<void()>>& steps) {
    for (const auto& step : steps) headless::WhenIdle(step);
    return ChooseColorA(&m_cc);
  }

  std::array<COLORREF, 16> m_aCustom{};
  CHOOSECOLORA m_cc{};
};

TEST_F(ColorDialogTest, OpensWithTheInitialColourChosenAndTheFocusInTheBasicColours) {
  m_cc.rgbResult = RGB(0, 0, 255);
  m_cc.Flags = CC_RGBINIT;
  // Starts as false, so the expectation after the run also fails if the step never got this far.
  bool bOwnerDisabled = false;
  const BOOL bResult = Run({[&] {
    ASSERT_NE(Dialog(), nullptr);
    bOwnerDisabled = !IsWindowEnabled(m_hHost);
    EXPECT_EQ(GetFocus(), Item(kColorBasicSwatches));
    // The grid has eight columns, so 28 is row 3, column 4 (3 * 8 + 4), counted from zero.
    EXPECT_EQ(Selection(kColorBasicSwatches), 28);
    EXPECT_EQ(Selection(kColorCustomSwatches), -1);
    EXPECT_EQ(Text(kColorRedEdit), "0");
    EXPECT_EQ(Text(kColorBlueEdit), "255");
    // Hue runs over 240 units instead of 360 degrees. Blue lies at 240 degrees, which is 240 * 240
    // / 360 = 160.
    EXPECT_EQ(Text(kColorHueEdit), "160");
    // The right half is closed.
    EXPECT_EQ(ClientWidth(), kColorDialogNarrowWidth);
    EXPECT_FALSE(IsWindowVisible(Item(kColorRedEdit)));
    headless::KeyPress(VK_ESCAPE);
  }});
  EXPECT_FALSE(bResult);
  EXPECT_TRUE(bOwnerDisabled);
  EXPECT_TRUE(IsWindowEnabled(m_hHost));
  // Esc leaves the caller's colour as it was.
  EXPECT_EQ(m_cc.rgbResult, RGB(0, 0, 255));
  EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(ColorDialogTest, AnInitialCustomColourIsChosenAmongTheCustomColours) {
  // A colour that is not among the basic ones, so the search has to go on to the custom slots.
  m_aCustom[5] = RGB(1, 2, 3);
  m_cc.rgbResult = RGB(1, 2, 3);
  m_cc.Flags = CC_RGBINIT;
  Run({[&] {
    EXPECT_EQ(Selection(kColorBasicSwatches), -1);
    EXPECT_EQ(Selection(kColorCustomSwatches), 5);
    headless::KeyPress(VK_ESCAPE);
  }});
}

TEST_F(ColorDialogTest, ClickingABasicColourAndOkReturnsIt) {
  m_cc.rgbResult = RGB(255, 0, 0);
  m_cc.Flags = CC_RGBINIT;
  // Swatch 26 is row 3, column 2. The run starts from red, so the green that comes back can only
  // be the clicked colour.
  const BOOL bResult = Run({[&] { ClickSwatch(kColorBasicSwatches, 26); },
                            [&] {
                              EXPECT_EQ(Selection(kColorBasicSwatches), 26);
                              EXPECT_EQ(Text(kColorGreenEdit), "128");
                              ClickItem(IDOK);
                            }});
  EXPECT_TRUE(bResult);
  EXPECT_EQ(m_cc.rgbResult, RGB(0, 128, 0));
}

TEST_F(ColorDialogTest, ArrowKeysMoveTheChoiceInTheGridAndEnterIsOk) {
  // Without CC_RGBINIT nothing is chosen: the first arrow key takes the
  // first colour; the grid's edges stop the choice.
  const BOOL bResult = Run({[&] { EXPECT_EQ(Selection(kColorBasicSwatches), -1); },
                            [&] { headless::KeyPress(VK_DOWN); },
                            [&] {
                              EXPECT_EQ(Selection(kColorBasicSwatches), 0);
                              headless::KeyPress(VK_LEFT);
                              headless::KeyPress(VK_UP);
                            },
                            [&] {
                              EXPECT_EQ(Selection(kColorBasicSwatches), 0);
                              // From 0, right leads to 1, and down adds a row of eight: 9.
                              headless::KeyPress(VK_RIGHT);
                              headless::KeyPress(VK_DOWN);
                            },
                            [&] {
                              EXPECT_EQ(Selection(kColorBasicSwatches), 9);
                              headless::KeyPress(VK_RETURN);
                            }});
  EXPECT_TRUE(bResult);
  EXPECT_EQ(m_cc.rgbResult, kBasicColors[9]);
}

TEST_F(ColorDialogTest, TabMovesThroughTheParts) {
  m_cc.Flags = CC_FULLOPEN;
  std::vector<int> aOrder;
  // The twelve steps are copies of one function that write to the same list through the reference.
  // Each notes the focused control and then presses Tab.
  std::vector<std::function<void()>> steps(12, [&] {
    aOrder.push_back(GetDlgCtrlID(GetFocus()));
    headless::KeyPress(VK_TAB);
  });
  steps.push_back([] { headless::KeyPress(VK_ESCAPE); });
  Run(steps);
  // The button that opens the right half is disabled once it is open.
  const std::vector<int> aExpected = {kColorBasicSwatches, kColorCustomSwatches, IDOK,           IDCANCEL,
                                      kColorHueEdit,       kColorSatEdit,        kColorLumEdit,  kColorRedEdit,
                                      kColorGreenEdit,     kColorBlueEdit,       kColorAddCustom, kColorBasicSwatches};
  EXPECT_EQ(aOrder, aExpected);
}

TEST_F(ColorDialogTest, TypedRgbUpdatesHslAndTheSampleAndTheReverse) {
  m_cc.rgbResult = RGB(0, 0, 0);
  m_cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  const BOOL bResult = Run({[&] {
                              // One field per step: the typed keys go to whichever control has the
                              // focus when they are handled, so moving on to the next field in the
                              // same step would misplace them.
                              TypeInto(kColorRedEdit, "102");
                            },
                            [&] { TypeInto(kColorGreenEdit, "153"); },
                            [&] { TypeInto(kColorBlueEdit, "51"); },
                            [&] {
                              // Worked through for 102, 153, 51: the largest part is 0.6 and the
                              // smallest 0.2. Luminance is their mean, 0.4 * 240 = 96. Saturation
                              // is 0.4 / 0.8 = 0.5, or 120. The hue is 90 degrees, or 60 units.
                              EXPECT_EQ(Text(kColorHueEdit), "60");
                              EXPECT_EQ(Text(kColorSatEdit), "120");
                              EXPECT_EQ(Text(kColorLumEdit), "96");
                              EXPECT_EQ(SamplePixel(), RGB(102, 153, 51));
                              // Black was a basic colour; the new colour is none.
                              EXPECT_EQ(Selection(kColorBasicSwatches), -1);
                              TypeInto(kColorHueEdit, "160");
                            },
                            [&] { TypeInto(kColorLumEdit, "120"); },
                            [&] {
                              // The way back, with hue 160 and both saturation and luminance at
                              // 120: the parts spread 0.25 to either side of 0.5. Blue gets 0.75 *
                              // 255 = 191, red and green 0.25 * 255 = 64, rounded.
                              EXPECT_EQ(Text(kColorRedEdit), "64");
                              EXPECT_EQ(Text(kColorGreenEdit), "64");
                              EXPECT_EQ(Text(kColorBlueEdit), "191");
                              EXPECT_EQ(SamplePixel(), RGB(64, 64, 191));
                              headless::KeyPress(VK_RETURN);
                            }});
  EXPECT_TRUE(bResult);
  EXPECT_EQ(m_cc.rgbResult, RGB(64, 64, 191));
}

TEST_F(ColorDialogTest, ValuesOutsideTheRangeAreRepairedOnLeavingAField) {
  struct Case {
    int m_nId;
    const char* m_pszTyped;
    const char* m_pszRepaired;
  };
  // Each field has its own upper limit: 255 for the colour parts, 240 for saturation and
  // luminance. Hue stops at 239, because it is a circle and 240 would be the same as 0. An empty
  // field becomes 0.
  const Case cases[] = {
      {kColorRedEdit, "300", "255"}, {kColorGreenEdit, "999", "255"}, {kColorBlueEdit, "", "0"},
      {kColorHueEdit, "250", "239"}, {kColorSatEdit, "241", "240"},   {kColorLumEdit, "", "0"},
  };
  for (const Case& c : cases) {
    m_cc.rgbResult = RGB(10, 20, 30);
    m_cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    std::string strBefore, strAfter;
    Run({[&] {
           TypeInto(c.m_nId, c.m_pszTyped);
           // There is nothing to type for an empty field. The focus has selected the old text, so
           // one Backspace removes it.
           if (c.m_pszTyped[0] == '\0') headless::KeyPress(VK_BACK);
         },
         [&] {
           // Read while the field still has the focus: the typed text must stand unrepaired until
           // Tab leaves it.
           strBefore = Text(c.m_nId);
           headless::KeyPress(VK_TAB);
         },
         [&] {
           strAfter = Text(c.m_nId);
           headless::KeyPress(VK_ESCAPE);
         }});
    EXPECT_EQ(strBefore, c.m_pszTyped) << c.m_nId;
    EXPECT_EQ(strAfter, c.m_pszRepaired) << c.m_nId;
    // Every case gets a freshly started driver. The host window does not survive that, so both
    // references to it are cleared and the next chooser runs without an owner.
    headless::Reset();
    headless::Start();
    m_hHost = nullptr;
    m_cc.hwndOwner = nullptr;
  }
}

TEST_F(ColorDialogTest, OkRepairsAndTakesTheFieldBeingTyped) {
  m_cc.rgbResult = RGB(10, 20, 30);
  m_cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  // Enter comes while the focus is still in the field, so OK itself has to bring 400 down to 255.
  // Green and blue keep their initial values.
  const BOOL bResult = Run({[&] { TypeInto(kColorRedEdit, "400"); }, [&] { headless::KeyPress(VK_RETURN); }});
  EXPECT_TRUE(bResult);
  EXPECT_EQ(m_cc.rgbResult, RGB(255, 20, 30));
}

TEST_F(ColorDialogTest, TheFieldAndTheBarPickHueSaturationAndLuminance) {
  m_cc.rgbResult = RGB(0, 0, 0);
  m_cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  const BOOL bResult = Run({[&] {
                              // The top left of the field is red at full saturation;
                              // from black the luminance comes back to the middle.
                              headless::Click(Dialog(), kColorFieldRect.left, kColorFieldRect.top);
                            },
                            [&] {
                              EXPECT_EQ(Text(kColorHueEdit), "0");
                              EXPECT_EQ(Text(kColorSatEdit), "240");
                              EXPECT_EQ(Text(kColorLumEdit), "120");
                              EXPECT_EQ(SamplePixel(), RGB(255, 0, 0));
                              // The bar's top is white.
                              headless::Click(Dialog(), kColorLumBarRect.left + 3, kColorLumBarRect.top);
                            },
                            [&] {
                              EXPECT_EQ(Text(kColorLumEdit), "240");
                              // At luminance 240 each hue is white, whatever the saturation.
                              EXPECT_EQ(SamplePixel(), RGB(255, 255, 255));
                              headless::KeyPress(VK_RETURN);
                            }});
  EXPECT_TRUE(bResult);
  EXPECT_EQ(m_cc.rgbResult, RGB(255, 255, 255));
}

TEST_F(ColorDialogTest, TheDefineButtonOpensTheRightHalfUnlessPrevented) {
  Run({[&] {
         EXPECT_EQ(ClientWidth(), kColorDialogNarrowWidth);
         EXPECT_TRUE(headless::KeepPng(Dialog(), "color_dialog_narrow.png"));
         ClickItem(kColorDefineCustom);
       },
       [&] {
         EXPECT_EQ(ClientWidth(), kColorDialogFullWidth);
         EXPECT_TRUE(IsWindowVisible(Item(kColorRedEdit)));
         EXPECT_FALSE(IsWindowEnabled(Item(kColorDefineCustom)));
         // The button just clicked is disabled by its own action, so the focus has to move on,
         // here to the first field of the right half.
         EXPECT_EQ(GetFocus(), Item(kColorHueEdit));
         headless::KeyPress(VK_ESCAPE);
       }});
  headless::Reset();
  headless::Start();
  m_cc.hwndOwner = nullptr;
  // With both flags set, preventing wins: the dialog stays narrow and its button is disabled from
  // the start.
  m_cc.Flags = CC_FULLOPEN | CC_PREVENTFULLOPEN;
  Run({[&] {
         EXPECT_EQ(ClientWidth(), kColorDialogNarrowWidth);
         EXPECT_FALSE(IsWindowEnabled(Item(kColorDefineCustom)));
         headless::KeyPress(VK_ESCAPE);
       }});
}

TEST_F(ColorDialogTest, AddedCustomColoursReachTheCallerOnOkOnly) {
  m_cc.Flags = CC_FULLOPEN;
  // Enter would press the focused Add button: OK is clicked.
  for (bool bOk : {false, true}) {
    Run({[&] {
           // Swatches 8 and 9 are the first two of row 1, red and yellow. Each addition takes the
           // next slot, here 0 and then 1.
           ClickSwatch(kColorBasicSwatches, 8);
           ClickItem(kColorAddCustom);
           ClickSwatch(kColorBasicSwatches, 9);
           ClickItem(kColorAddCustom);
         },
         [&] {
           EXPECT_EQ(GetSwatchColor(Item(kColorCustomSwatches), 0), RGB(255, 0, 0));
           EXPECT_EQ(GetSwatchColor(Item(kColorCustomSwatches), 1), RGB(255, 255, 0));
           if (bOk)
             ClickItem(IDOK);
           else
             headless::KeyPress(VK_ESCAPE);
         }});
    if (!bOk) {
      // The additions were visible in the dialog, but the caller's array is written on OK alone.
      // The second run therefore starts with white slots again and fills the same two.
      EXPECT_EQ(m_aCustom[0], RGB(255, 255, 255));
      EXPECT_EQ(m_aCustom[1], RGB(255, 255, 255));
    }
  }
  EXPECT_EQ(m_aCustom[0], RGB(255, 0, 0));
  EXPECT_EQ(m_aCustom[1], RGB(255, 255, 0));
  // The slot after the two additions stays as it was.
  EXPECT_EQ(m_aCustom[2], RGB(255, 255, 255));
}

TEST_F(ColorDialogTest, BadStructuresAreRefused) {
  EXPECT_FALSE(ChooseColorA(nullptr));
  // Each refusal starts from a copy of a good structure with one field spoilt, so only that field
  // can be its cause. No steps are queued, since the calls must return at once without opening a
  // dialog.
  CHOOSECOLORA cc = m_cc;
  cc.lStructSize = sizeof(CHOOSECOLORA) - 4;
  EXPECT_FALSE(ChooseColorA(&cc));
  cc = m_cc;
  cc.lpCustColors = nullptr;
  EXPECT_FALSE(ChooseColorA(&cc));
  EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(ColorDialogTest, TheLook) {
  m_cc.rgbResult = RGB(255, 128, 64);
  m_cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  Run({[&] {
    HWND hDlg = Dialog();
    EXPECT_TRUE(headless::KeepPng(hDlg, "color_dialog.png"));
    // The chosen basic colour (row 2, column 1) inside its well.
    const RECT rc = SwatchCellRect(Item(kColorBasicSwatches), 17);
    EXPECT_EQ(headless::ClientPixel(Item(kColorBasicSwatches), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2),
              RGB(255, 128, 64));
    EXPECT_EQ(SamplePixel(), RGB(255, 128, 64));
    // The field's bottom row has no saturation: grey.
    EXPECT_EQ(headless::ClientPixel(hDlg, kColorFieldRect.left, kColorFieldRect.bottom - 1), RGB(128, 128, 128));
    // The lower end of the bar is luminance 0, black for each hue.
    EXPECT_EQ(headless::ClientPixel(hDlg, kColorLumBarRect.left, kColorLumBarRect.bottom - 1), RGB(0, 0, 0));
    // A point by the right edge at full width, which shows that the dialog's face reaches that
    // far.
    EXPECT_EQ(headless::ClientPixel(hDlg, kColorDialogFullWidth - 2, 2), GetSysColor(COLOR_BTNFACE));
    headless::KeyPress(VK_ESCAPE);
  }});
}

}  // namespace
}  // namespace controltest
