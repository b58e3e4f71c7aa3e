#pragma once

#include "records/templates/MatterTemplate.h"
#include "records/templates/TemplateError.h"

#include <tl/expected.hpp>

// The structural check every template passes before it is used. Refuses, with
// TemplateError::invalidTemplate carrying the first failing check's message, a template without
// blocks ("Template has no blocks"), one whose fields repeat a key ("Duplicate field keys found")
// and a select or radio field without options ("Field '<key>' of type <type> requires options").
// A precedents folder or matter workbook missing from the pack folder only logs a warning; a
// template without a pack folder skips those two checks.
tl::expected<void, TemplateError> validateTemplate(const MatterTemplate &matterTemplate);
