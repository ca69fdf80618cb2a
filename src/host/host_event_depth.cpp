/*
 * Each live HOST_EVENT_SCOPE adds one to the depth HostEventDepth reports.
 */
#include "host/host_event_depth.h"

namespace {
int g_depth = 0;
}

int HostEventDepth() { return g_depth; }
HOST_EVENT_SCOPE::HOST_EVENT_SCOPE() { ++g_depth; }
HOST_EVENT_SCOPE::~HOST_EVENT_SCOPE() { --g_depth; }
