// Everything that a host of Verdiq sees.
#pragma once

#include "verdiq/bstr.h"
#include "verdiq/com_ptr.h"
#include "verdiq/frame.h"
#include "verdiq/frame_factory.h"
#include "verdiq/host_platform.h"
#include "verdiq/keyer.h"
#include "verdiq/module.h"
#include "verdiq/node.h"
#include "verdiq/props.h"
#include "verdiq/results.h"
#include "verdiq/sample_buffer.h"
