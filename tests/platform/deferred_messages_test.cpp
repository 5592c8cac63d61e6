// Message boxes held back while a deferral is installed: informing boxes are
// kept once each, in order; questions get the cancelling answer and are not
// kept; other services pass through; the services before come back after.
#include "platform/core/deferred_messages.h"

#include <gtest/gtest.h>

#include "support/scripted_ui_services.h"

namespace kd {
namespace {

TEST(MessageDeferral, KeepsInformingBoxesOnceAndShowsThemLater) {
  test::ScriptedUiServices ui;
  std::vector<DeferredMessage> kept;
  {
    MessageDeferral deferral;
    EXPECT_EQ(&currentUiServices(), &deferral);
    EXPECT_EQ(currentUiServices().messageBox("Eins", "Achtung", MB_OK), IDOK);
    EXPECT_EQ(currentUiServices().messageBox("Zwei", "Fehler", MB_OK | MB_ICONWARNING), IDOK);
    EXPECT_EQ(currentUiServices().messageBox("Eins", "Achtung", MB_OK), IDOK);
    EXPECT_EQ(currentUiServices().messageBox("Wirklich?", "Frage", MB_YESNO), IDNO);
    EXPECT_EQ(currentUiServices().messageBox("Weiter?", "Frage", MB_OKCANCEL), IDCANCEL);
    currentUiServices().beep(MB_ICONWARNING);
    kept = deferral.take();
    EXPECT_TRUE(deferral.take().empty());
  }
  EXPECT_EQ(&currentUiServices(), &ui);
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(ui.beeps(), (std::vector<unsigned>{MB_ICONWARNING}));
  ASSERT_EQ(kept.size(), 2u);
  ShowDeferredMessages(kept);
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[0].text, "Eins");
  EXPECT_EQ(ui.messages()[1].text, "Zwei");
  EXPECT_EQ(ui.messages()[1].caption, "Fehler");
  EXPECT_EQ(ui.messages()[1].flags, MB_OK | MB_ICONWARNING);
}

TEST(MessageDeferral, WithoutInstalledServicesTheStandInComesBack) {
  UiServices* before = installUiServices(nullptr);
  UiServices& standIn = currentUiServices();
  {
    MessageDeferral deferral;
    currentUiServices().beep(0);  // passes to the stand-in
  }
  EXPECT_EQ(&currentUiServices(), &standIn);
  installUiServices(before);
}

}  // namespace
}  // namespace kd
