// How deeply the plug-in runs inside host events (MQOnEvent or the host's
// callback). Above 0 the host may be called directly; at 0 (a window
// message of a panel) document work must go through the host's callback.
#pragma once

int HostEventDepth();

struct HOST_EVENT_SCOPE {
  HOST_EVENT_SCOPE();
  ~HOST_EVENT_SCOPE();
  HOST_EVENT_SCOPE(const HOST_EVENT_SCOPE&) = delete;
  HOST_EVENT_SCOPE& operator=(const HOST_EVENT_SCOPE&) = delete;
};
