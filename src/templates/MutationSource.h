#pragma once

// Where an edit of a form value comes from. The form store decides by it whether the edited key
// becomes one the user set by hand.
enum class MutationSource {
    userInput,
    programmaticUser,
    engineRecompute,
    testHarness,
    undo,
};
