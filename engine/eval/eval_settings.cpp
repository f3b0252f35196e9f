/*
 * Defines the single evalSettings object, with sampling off at start.
 */
#include "engine/eval/eval_settings.h"

EvalSettings evalSettings;
