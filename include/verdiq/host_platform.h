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
