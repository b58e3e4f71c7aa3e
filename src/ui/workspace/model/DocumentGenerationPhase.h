#pragma once

// How far the generation of documents for the open matter has got.
enum class DocumentGenerationPhase {
    idle,
    preparing,
    rendering,
};
