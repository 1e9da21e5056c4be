// SPDX-License-Identifier: MIT
// The whole window-system layer in one include: types, windows and messages,
// painting, menus, modal boxes, resources and the program entry.
#pragma once

#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/find_box.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/resource.h"
#include "platform/types.h"
#include "platform/window.h"
