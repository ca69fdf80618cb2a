// Every record that crosses the host boundary has the host's 32-bit
// layout. Our machines cannot run the 32-bit plug-in, so the i686 build
// checks sizes and field offsets when it compiles.
#include <stddef.h>

#include "host/host_types.h"
#include "host/plugin_classes.h"

#if defined(_WIN32) && !defined(_WIN64)

// Both checks fail the build rather than the run, naming the type and field; they exist only in
// the 32-bit Windows build, where a pointer or handle takes 4 bytes.
#define CHECK_SIZE(type, size) static_assert(sizeof(type) == (size), #type " is not the host's size")
#define CHECK_AT(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "." #field " is not where the host has it")

// A key/value pair is two 4-byte pointers here, so the value sits at 4 and the pair takes 8.
CHECK_SIZE(KEYVALUE, 8);
CHECK_AT(KEYVALUE, key, 0);
CHECK_AT(KEYVALUE, value, 4);

// Four 4-byte fields with no padding between them: the option pointer ends the record at 16.
CHECK_SIZE(SEND_MSG_INFO, 16);
CHECK_AT(SEND_MSG_INFO, product, 0);
CHECK_AT(SEND_MSG_INFO, id, 4);
CHECK_AT(SEND_MSG_INFO, index, 8);
CHECK_AT(SEND_MSG_INFO, option, 12);

// Nine 4-byte fields at consecutive offsets; widening or inserting one shifts every later offset
// and stops the build.
CHECK_SIZE(MOUSE_STATE, 36);
CHECK_AT(MOUSE_STATE, pos_x, 0);
CHECK_AT(MOUSE_STATE, pos_y, 4);
CHECK_AT(MOUSE_STATE, wheel, 8);
CHECK_AT(MOUSE_STATE, l_button, 12);
CHECK_AT(MOUSE_STATE, m_button, 16);
CHECK_AT(MOUSE_STATE, r_button, 20);
CHECK_AT(MOUSE_STATE, shift, 24);
CHECK_AT(MOUSE_STATE, ctrl, 28);
CHECK_AT(MOUSE_STATE, extra, 32);

CHECK_SIZE(NEW_DOC_PARAM, 4);
CHECK_AT(NEW_DOC_PARAM, xml_elem, 0);

CHECK_SIZE(SAVE_DOC_PARAM, 8);
CHECK_AT(SAVE_DOC_PARAM, xml_elem, 0);
CHECK_AT(SAVE_DOC_PARAM, save_uid, 4);

// The procedure pointer and its user data, 4 bytes each.
CHECK_SIZE(CALLBACK_REC, 8);
CHECK_AT(CALLBACK_REC, proc, 0);
CHECK_AT(CALLBACK_REC, user_data, 4);

// Float triples and pairs have no padding, so arrays of them step by 12 and 8 bytes.
CHECK_SIZE(MQPoint, 12);
CHECK_AT(MQPoint, x, 0);
CHECK_AT(MQPoint, y, 4);
CHECK_AT(MQPoint, z, 8);

CHECK_SIZE(MQColor, 12);
CHECK_AT(MQColor, r, 0);
CHECK_AT(MQColor, g, 4);
CHECK_AT(MQColor, b, 8);

CHECK_SIZE(MQCoordinate, 8);
CHECK_AT(MQCoordinate, u, 0);
CHECK_AT(MQCoordinate, v, 4);

CHECK_SIZE(XML_ADD_CHILD_REC, 8);
CHECK_SIZE(XML_FIRST_CHILD_REC, 8);
CHECK_SIZE(XML_NEXT_CHILD_REC, 12);
CHECK_AT(XML_NEXT_CHILD_REC, previous, 4);
CHECK_AT(XML_NEXT_CHILD_REC, child, 8);
CHECK_SIZE(XML_NAME_REC, 4);
CHECK_SIZE(XML_GET_ATTR_REC, 8);
CHECK_SIZE(XML_SET_ATTR_REC, 8);

// Only the total is checked, not where each of its fields lies.
CHECK_SIZE(VIEW_OPTIONS, 20);

#endif
