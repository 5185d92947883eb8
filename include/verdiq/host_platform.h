// What the frame library asks of the media platform around it. The frame factory aggregates the
// platform's objects where they are registered, and works without them where they are not.
//
// A `name` tells an object which stream is meant. A `result` that holds a frame on the way in is
// the frame to write; the object may release it and put another in its place.
#pragma once

#include "verdiq/frame.h"

inline constexpr IID IID_IQHostConverter = verdiq::MakeGuid("B22982B1-E0D5-4977-847D-868F5F0BB90F");
inline constexpr IID IID_IQHostTransition =
    verdiq::MakeGuid("B22982B7-E0D5-4977-847D-868F5F0BB90F");
inline constexpr IID IID_IQHostAudioMixer =
    verdiq::MakeGuid("B22982A1-E0D5-4977-847D-868F5F0BB90F");

struct IQHostConverter : IUnknown {
  static constexpr const IID& kIid = IID_IQHostConverter;

  // Does the work of IQVFrame::QVConvert.
  virtual HRESULT Convert(BSTR name, IQVFrame* source, const Q_AV_PROPS* target, IQVFrame** result,
                          int32_t* value, BSTR props) = 0;
  // Forgets what it has kept of the stream.
  virtual HRESULT Reset(BSTR name) = 0;
};

struct IQHostTransition : IUnknown {
  static constexpr const IID& kIid = IID_IQHostTransition;

  // Does the work of IQVFrame::QVTransition.
  virtual HRESULT Transition(BSTR name, IQVFrame* first, IQVFrame* second, double position,
                             IQVFrame** result, BSTR transition, BSTR props) = 0;
  // Forgets what it has kept of the stream.
  virtual HRESULT Reset(BSTR name) = 0;
};

// Does the work of IQVFrame::QVAudioGain. It queues audio under keys, so that a mix runs on from
// frame to frame. The slots that Verdiq never calls only keep the others in their places.
struct IQHostAudioMixer : IUnknown {
  static constexpr const IID& kIid = IID_IQHostAudioMixer;

  virtual HRESULT Slot3() = 0;
  virtual HRESULT QueueFormatSet(BSTR key, const Q_AUD_PROPS* props, BOOL starts_run) = 0;
  virtual HRESULT QueueSamplesGet(BSTR key, void* reserved, int32_t* samples) = 0;
  virtual HRESULT Slot6() = 0;
  virtual HRESULT QueueAppend(BSTR key, IQVFrame* frame, void* reserved) = 0;
  virtual HRESULT QueueCopyTo(BSTR key, IQVFrame* frame, int32_t position, void* reserved) = 0;
  virtual HRESULT Slot9() = 0;
  virtual HRESULT Slot10() = 0;
  // `position` goes in as -1 and comes back as how far the mix has come.
  virtual HRESULT QueueMix(BSTR source_key, BSTR target_key, int32_t* position,
                           double source_db_start, double source_db_end, double target_db_start,
                           double target_db_end, void* reserved, void* reserved_too) = 0;
  virtual HRESULT Slot12() = 0;
  virtual HRESULT QueueDiscard(BSTR key, int32_t* position) = 0;
};
