/*
 * Turns a frame, or the props and memory of one, into a picture whose extent has been checked.
 * GetFramePicture asks the frame for props, address and size through the richest interface it
 * offers, wraps the address as borrowed memory and leaves the verdict to CheckPicture. That one
 * goes from cheap tests to the probing of memory, and fills in the result only when all have
 * passed. PropsExceedPicture applies the same measure of extent to a bare size, for callers that
 * have no need of a view.
 */
#include "frames/frame_picture.h"

#include "frames/other_frame.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"
#include "platform/guarded_memory.h"
#include "platform/result.h"

namespace verdiq {

bool HasKnownLayout(const Q_VID_PROPS& props) {
  return BitsPerPixel(NormalizedVidProps(props).fccType) != 0;
}

namespace {

// Fills in the props and the picture's address and size.
HRESULT AskForPicture(IUnknown* frame, FrameBytesInfo& info) {
  // The order matters, as a frame may offer several of these interfaces and the first match
  // decides. The first two are refused unless the frame is local, because an address from another
  // process means nothing here.
  if (const auto full = Query<IQFrame_I>(frame)) {
    return IsLocalTesmora(full.Get()) ? GetFrameBytes(*full, &info) : kInvalidMedia;
  }
  if (const auto qv = Query<IQVFrame>(frame)) {
    return IsLocalBrivon(qv.Get()) ? qv->QVBytesGet(&info) : kInvalidMedia;
  }
  const auto plain = Query<IQFrame>(frame);
  if (!plain) return E_NOINTERFACE;
  RETURN_IF_FAILED(plain->FrameAVPropsGet(&info.props));
  return plain->FrameVideoGetBytes(&info.video_size, &info.video);
}

}  // namespace

HRESULT GetFramePicture(IUnknown* frame, PictureAccess access, FramePicture* picture) {
  const FrameHold hold(frame);
  FrameBytesInfo info = {};
  RETURN_IF_FAILED(AskForPicture(frame, info));
  return CheckPicture(info.props.vidProps, BorrowPictureMemory(frame, info.video, info.video_size),
                      access, picture);
}

HRESULT CheckPicture(const Q_VID_PROPS& props, const PictureMemory& memory, PictureAccess access,
                     FramePicture* picture) {
  if (!memory.data || !IsVideoPropsValid(props)) return kInvalidMedia;
  // The default format is let through without a known layout of its own; the extent below still
  // has to fit.
  if (props.fccType != eQFCC_Default && !HasKnownLayout(props)) return kNoConverter;
  const int32_t extent = PictureExtent(props);
  // The claim is measured against the bytes held: props that need 8,294,400 bytes are refused on
  // memory of 8,000,000.
  if (extent == 0 || extent > memory.size) return kInvalidMedia;

  const bool accessible =
      memory.IsTrusted() || (access == PictureAccess::kWrite ? IsWritable(memory.data, extent)
                                                             : IsReadable(memory.data, extent));
  // Every failure returns before `*picture` is assigned, so the caller's value is then unchanged.
  if (!accessible) return kMemoryFault;
  *picture = {WithCompleteLayout(props), memory.data, memory.size,
              ViewPicture(props, memory.data).value(), memory.keeper};
  return S_OK;
}

bool PropsExceedPicture(const Q_VID_PROPS& props, int32_t size) {
  // False here means only that nothing can be measured, not that a picture is present.
  if (!IsVideoPropsValid(props) || !HasKnownLayout(props)) return false;
  const int32_t extent = PictureExtent(props);
  return extent == 0 || extent > size;
}

}  // namespace verdiq
