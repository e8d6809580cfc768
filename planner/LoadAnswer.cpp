#include "planner/LoadAnswer.h"

#include <vector>

namespace rotaglen::planner {

namespace {

using Cell = AnswerCell;

struct LoadRow {
    const std::string* rotorName;
    const LoadPicture* picture;
};

std::string PlacesListed(const std::vector<int>& places)
{
    std::string listed;
    for (const int place : places)
        listed += (listed.empty() ? "" : " ") + std::to_string(place);
    return listed;
}

const std::vector<ColumnOf<LoadRow>>& LoadColumns()
{
    using R = const LoadRow&;
    static const std::vector<ColumnOf<LoadRow>> columns{
        {{"rotor", "Rotor"}, [](R r) { return Cell::Text(*r.rotorName); }},
        {{"places", "Places"}, [](R r) { return Cell::Number(std::to_string(r.picture->places)); }},
        {{"tubes", "Tubes"}, [](R r) { return Cell::Number(std::to_string(r.picture->tubes)); }},
        {{"positions", "Load places"}, [](R r) { return Cell::Text(PlacesListed(r.picture->loaded)); }},
        // The load as it is put in, place by place: a line a person follows round the rotor.
        {{"load", "From place 1, clockwise"},
         [](R r) {
             std::string load;
             for (const LoadPlace& place : r.picture->positions)
                 load += place.loaded ? 'X' : '.';
             return Cell::Text(std::move(load));
         }},
    };
    return columns;
}

} // namespace

Result<Answer> BalancedLoadAnswer(const std::string& rotorName, int places, int tubes)
{
    const LoadPictureOrReason drawn = PictureLoad(rotorName, places, tubes);
    if (!drawn.picture)
        return Refusal{RefusalKind::NotComputable, drawn.reason, std::nullopt, drawn.input};
    const LoadPicture& picture = *drawn.picture;
    if (!picture.balanced)
        return Refusal{RefusalKind::NotComputable, picture.words, std::nullopt, RefusalInput::Tubes};
    const LoadRow row{&rotorName, &picture};
    Answer answer{ColumnsOf(LoadColumns()), {CellsOf(LoadColumns(), row)}, {}};
    answer.notes.push_back({"load", "", LoadSentence(picture)});
    return answer;
}

} // namespace rotaglen::planner
