// Pango and Cairo, loaded by the first print instead of with the module. A host that prints nothing
// is spared their thirty libraries. Once loaded they stay: they register types and start threads
// that cannot be taken back, and the module itself must remain free to unload.
#pragma once

#include <pango/pangocairo.h>

#include <memory>

namespace verdiq {

#define VERDIQ_TEXT_FUNCTIONS(X)              \
  X(cairo_append_path)                        \
  X(cairo_arc)                                \
  X(cairo_clip)                               \
  X(cairo_copy_path)                          \
  X(cairo_create)                             \
  X(cairo_destroy)                            \
  X(cairo_fill)                               \
  X(cairo_font_options_create)                \
  X(cairo_font_options_destroy)               \
  X(cairo_font_options_set_hint_metrics)      \
  X(cairo_font_options_set_hint_style)        \
  X(cairo_identity_matrix)                    \
  X(cairo_image_surface_create_for_data)      \
  X(cairo_move_to)                            \
  X(cairo_new_path)                           \
  X(cairo_paint)                              \
  X(cairo_path_destroy)                       \
  X(cairo_recording_surface_create)           \
  X(cairo_rectangle)                          \
  X(cairo_scale)                              \
  X(cairo_set_line_width)                     \
  X(cairo_set_miter_limit)                    \
  X(cairo_set_operator)                       \
  X(cairo_set_source_rgba)                    \
  X(cairo_status)                             \
  X(cairo_stroke_preserve)                    \
  X(cairo_surface_destroy)                    \
  X(cairo_surface_flush)                      \
  X(g_object_unref)                           \
  X(pango_attr_insert_hyphens_new)            \
  X(pango_attr_list_insert)                   \
  X(pango_attr_list_new)                      \
  X(pango_attr_list_unref)                    \
  X(pango_cairo_context_set_font_options)     \
  X(pango_cairo_font_map_new)                 \
  X(pango_cairo_layout_line_path)             \
  X(pango_context_set_base_dir)               \
  X(pango_context_set_language)               \
  X(pango_context_set_round_glyph_positions)  \
  X(pango_font_description_free)              \
  X(pango_font_description_new)               \
  X(pango_font_description_set_absolute_size) \
  X(pango_font_description_set_family)        \
  X(pango_font_description_set_stretch)       \
  X(pango_font_description_set_style)         \
  X(pango_font_description_set_weight)        \
  X(pango_font_map_create_context)            \
  X(pango_language_from_string)               \
  X(pango_layout_get_lines_readonly)          \
  X(pango_layout_get_size)                    \
  X(pango_layout_line_get_extents)            \
  X(pango_layout_line_get_height)             \
  X(pango_layout_line_index_to_x)             \
  X(pango_layout_new)                         \
  X(pango_layout_set_attributes)              \
  X(pango_layout_set_auto_dir)                \
  X(pango_layout_set_font_description)        \
  X(pango_layout_set_justify)                 \
  X(pango_layout_set_text)                    \
  X(pango_layout_set_width)                   \
  X(pango_layout_set_wrap)

struct TextLibraries {
  // Every function is there when this is true.
  bool loaded = false;

#define VERDIQ_DECLARE_FUNCTION(name) decltype(&::name) name = nullptr;
  VERDIQ_TEXT_FUNCTIONS(VERDIQ_DECLARE_FUNCTION)
#undef VERDIQ_DECLARE_FUNCTION
};

// The first call loads the libraries.
const TextLibraries& Libraries();

template <auto kFunction>
struct FreeWith {
  template <typename T>
  void operator()(T* object) const {
    (Libraries().*kFunction)(object);
  }
};

// An object of the libraries, with the function that frees it.
template <typename T, auto kFunction = &TextLibraries::g_object_unref>
using Owned = std::unique_ptr<T, FreeWith<kFunction>>;

}  // namespace verdiq
