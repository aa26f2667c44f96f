// A video component made through the registry, with a task queue standing
// in for the message loop and a recorder of its events.
//
// Tests that render several files and check many frames are heavy under
// the sanitizers (MLT runs several times slower there) and test MLT's
// pictures rather than our memory handling; they run in the normal build
// only (SkipWhenSanitized).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/system/component_registry.h"
#include "videoedit/tests/media_check.h"
#include "videoedit/video_edit.h"
#include "videoedit/video_edit_ids.h"

namespace videoedit_test {

#ifdef VIDEOEDIT_SANITIZED
#define SkipWhenSanitized() GTEST_SKIP() << "heavy: runs in the normal build only"
#else
#define SkipWhenSanitized() (void)0
#endif

struct ProgressEvent {
  double dPosition;
  double dTotal;
};

class EditorTest : public ::testing::Test {
 public:
  void SetUp() override {
    RegisterVideoEditComponent();
    m_pEditor = CreateComponent(CLSID_VideoEdit);
    ASSERT_NE(m_pEditor, nullptr);
    m_pEditor->SetEventSink([this](DISPID event, const std::vector<VARIANT>& params) {
      // Events come only from the queue this (the "user-interface") thread
      // drains, never from MLT's threads.
      EXPECT_TRUE(m_bDraining);
      EXPECT_EQ(std::this_thread::get_id(), m_uiThread);
      if (event == DISPID_VE_ExportFinished) {
        EXPECT_TRUE(params.empty());
        ++m_nFinished;
      } else if (event == DISPID_VE_ExportProgress) {
        ASSERT_EQ(params.size(), 2u);
        ASSERT_EQ(params[0].vt, VT_R8);
        ASSERT_EQ(params[1].vt, VT_R8);
        m_progress.push_back(ProgressEvent{params[0].dblVal, params[1].dblVal});
      } else {
        ADD_FAILURE() << "unknown event " << event;
      }
    });
  }

  videoedit::CVideoEditComponent& Editor() { return *static_cast<videoedit::CVideoEditComponent*>(m_pEditor.get()); }

  bool Put(DISPID dispid, const VARIANT& value) { return m_pEditor->SetProperty(dispid, value); }
  bool Call(DISPID dispid, std::vector<VARIANT> args) {
    VARIANT result;
    const bool ok = m_pEditor->Invoke(dispid, args, &result);
    // A BOOL method's result always agrees with the call's own outcome.
    if (result.vt == VT_BOOL) {
      EXPECT_EQ(VariantIsTrue(result), ok);
    }
    return ok;
  }

  // Frame settings as Reelwright puts them.
  void PutFrame(int format, SHORT width, SHORT height) {
    ASSERT_TRUE(Put(DISPID_VE_ColorDepth, VariantFromI2(24)));
    ASSERT_TRUE(Put(DISPID_VE_FrameWidth, VariantFromI2(width)));
    ASSERT_TRUE(Put(DISPID_VE_FrameHeight, VariantFromI2(height)));
    ASSERT_TRUE(Put(DISPID_VE_OutputWidth, VariantFromI2(width)));
    ASSERT_TRUE(Put(DISPID_VE_OutputHeight, VariantFromI2(height)));
    ASSERT_TRUE(Put(DISPID_VE_FrameRate, VariantFromR4(25.0f)));
    ASSERT_TRUE(Put(DISPID_VE_OutputFormat, VariantFromI4(format)));
    ASSERT_TRUE(Call(DISPID_VE_NewProject, {}));
  }

  bool AddVideo(const std::string& path, double start, double end) {
    return Call(DISPID_VE_AddVideo,
                {VariantFromBstr(path), VariantFromR8(start), VariantFromR8(end), VariantFromI2(0)});
  }
  bool AddBgVideo(const std::string& path, double start, double end) {
    return Call(DISPID_VE_AddBgVideo,
                {VariantFromBstr(path), VariantFromR8(start), VariantFromR8(end), VariantFromI2(0)});
  }
  bool AddAudio(const std::string& path, double start, double end) {
    return Call(DISPID_VE_AddAudio, {VariantFromBstr(path), VariantFromR8(start), VariantFromR8(end)});
  }
  bool AddBgAudio(const std::string& path, double start, double end) {
    return Call(DISPID_VE_AddBgAudio, {VariantFromBstr(path), VariantFromR8(start), VariantFromR8(end)});
  }
  bool AddEffect(SHORT code, double start, double end) {
    return Call(DISPID_VE_AddEffect, {VariantFromI2(code), VariantFromR8(start), VariantFromR8(end)});
  }
  bool AddOverlay(const std::string& path, LONG x, LONG y, double start, double end) {
    return Call(DISPID_VE_AddOverlayPicture, {VariantFromBstr(path), VariantFromI4(x), VariantFromI4(y),
                                              VariantFromR8(start), VariantFromR8(end), VariantFromBool(FALSE)});
  }
  bool Export(const std::string& path) { return Call(DISPID_VE_ExportVideo, {VariantFromBstr(path)}); }

  // Exports and runs the "message loop" until ExportFinished; TRUE when the
  // export finished (successfully or not) in time.
  bool ExportAndWait(const std::string& path, int seconds = 60) {
    const int before = m_nFinished;
    Export(path);
    return Drain([&] { return m_nFinished > before; }, std::chrono::milliseconds(seconds * 1000));
  }

  bool Drain(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    m_bDraining = true;
    const bool ok = m_queue.RunUntil(done, timeout);
    m_bDraining = false;
    return ok;
  }
  // Runs everything queued so far (and what it posts in turn).
  void DrainQueue() {
    m_bDraining = true;
    m_queue.RunPending();
    m_bDraining = false;
  }

  TaskQueue m_queue;  // first: outlives the component's posted tasks
  const std::thread::id m_uiThread = std::this_thread::get_id();
  bool m_bDraining = false;
  std::unique_ptr<IDispatchObject> m_pEditor;
  std::vector<ProgressEvent> m_progress;
  int m_nFinished = 0;
};

}  // namespace videoedit_test
