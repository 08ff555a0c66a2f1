#include "app/system/model_classes.h"
#include "model/nodes/node_factory.h"
#include "model/nodes/object_node.h"

#include <gtest/gtest.h>

// Readers of documents create every node through the factory: after the program's
// registration each node-class code gives its own class, and unknown codes a plain node.
TEST(ModelClasses, EveryNodeKindHasItsClass) {
    qv::app::RegisterModelClasses();
    const struct {
        int kind;
        qv::model::TNodeType type;
    } cases[] = {
        {1, qv::model::ntStruct}, {3, qv::model::ntSheet}, {4, qv::model::ntPart}, {5, qv::model::ntBill},
        {6, qv::model::ntRation}, {7, qv::model::ntBasic}, {8, qv::model::ntPrice}, {0, qv::model::ntObject},
        {2, qv::model::ntObject}, {9, qv::model::ntObject},
    };
    for (const auto& c : cases) {
        auto node = qv::model::CreateNodeOfKindAs<qv::model::TObjectNode>(c.kind);
        ASSERT_NE(node, nullptr) << c.kind;
        EXPECT_EQ(node->NodeType, c.type) << c.kind;
    }
}
