// The plug-in's data in the host document: the "model" element tree,
// written by document_writer.cpp and read by document_reader.cpp.
#pragma once

#include "host/plugin_classes.h"

struct DL_MODEL;

// The "ver" of what is written; older elements are not read. Everything
// stored since the format began is in elements and attributes of its own,
// which a reader that does not know them skips: the version stays.
const int DOCUMENT_VERSION = 10000;

// Appends one "model" element to the save event's element and asks the
// host to keep unique identifiers (save_uid).
bool WriteDocument(const DL_MODEL* model, SAVE_DOC_PARAM* param);
// Reads every "model" child of element into the model. The caller then
// finishes loading and makes a motion current.
void ReadDocument(DL_MODEL* model, MQXmlElement element);
