<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Application</name>
    <message>
        <source>メモリが不足しています</source>
        <translation>Out of memory</translation>
    </message>
</context>
<context>
    <name>DialogService</name>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FilterDialog</name>
    <message>
        <source>絞り込み</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>種類(&amp;K):</source>
        <translation>&amp;Kind:</translation>
    </message>
    <message>
        <source>すべて</source>
        <translation>All entries</translation>
    </message>
    <message>
        <source>ファイルのみ</source>
        <translation>Files only</translation>
    </message>
    <message>
        <source>フォルダーのみ</source>
        <translation>Folders only</translation>
    </message>
    <message>
        <source>名前(&amp;N):</source>
        <translation>&amp;Names:</translation>
    </message>
    <message>
        <source>除外(&amp;X):</source>
        <translation>E&amp;xclude:</translation>
    </message>
    <message>
        <source>深さの上限(&amp;D):</source>
        <translation>Max &amp;depth:</translation>
    </message>
    <message>
        <source>(0 = 無制限)</source>
        <translation>(0 = no limit)</translation>
    </message>
    <message>
        <source>サイズと更新日時を付ける</source>
        <translation>Add size and modification time</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>サイズ(&amp;S):</source>
        <translation>&amp;Size:</translation>
    </message>
    <message>
        <source>以上</source>
        <translation>or more</translation>
    </message>
    <message>
        <source>以下</source>
        <translation>or less</translation>
    </message>
    <message>
        <source>更新日時(&amp;T):</source>
        <translation>&amp;Time modified:</translation>
    </message>
    <message>
        <source>から</source>
        <translation>from</translation>
    </message>
    <message>
        <source>まで</source>
        <translation>until</translation>
    </message>
    <message>
        <source>同じファイルシステムの中だけ(&amp;F)</source>
        <translation>Stay on one &amp;file system</translation>
    </message>
    <message>
        <source>リンク先のフォルダーもたどる(&amp;L)</source>
        <translation>Follow &amp;links to folders</translation>
    </message>
</context>
<context>
    <name>FindDialogs</name>
    <message>
        <source>検索</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>検索する文字列(&amp;N):</source>
        <translation>Fi&amp;nd what:</translation>
    </message>
    <message>
        <source>次を検索(&amp;F)</source>
        <translation>&amp;Find Next</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>置換</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>置換後の文字列(&amp;P):</source>
        <translation>Re&amp;place with:</translation>
    </message>
    <message>
        <source>置換(&amp;R)</source>
        <translation>&amp;Replace</translation>
    </message>
    <message>
        <source>すべて置換(&amp;A)</source>
        <translation>Replace &amp;All</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>一覧を作成するスレッドを開始できません: %1</source>
        <translation>Cannot start the thread that makes the list: %1</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>ファイル %1 の内容が変更されています。

変更を保存しますか？</source>
        <translation>The text of %1 has changed.

Do you want to save the changes?</translation>
    </message>
    <message>
        <source>%1 は既に存在します。
上書きしますか？</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>新規テキスト文書.txt</source>
        <translation>New Text Document.txt</translation>
    </message>
    <message>
        <source>ファイル %1 を作成できません</source>
        <translation>Cannot create the file %1</translation>
    </message>
    <message>
        <source>ファイル %1 は開けません</source>
        <translation>Cannot open the file %1</translation>
    </message>
    <message>
        <source>%1に空のパターンがあります。パターンは「;」で区切って入力してください。</source>
        <translation>The %1 field has an empty pattern. Separate the patterns with &quot;;&quot;.</translation>
    </message>
    <message>
        <source>%1のパターン「%2」には「[」に対応する「]」がありません。</source>
        <translation>The pattern &quot;%2&quot; in the %1 field has a &quot;[&quot; without a matching &quot;]&quot;.</translation>
    </message>
    <message>
        <source>名前</source>
        <comment>the filter&apos;s field</comment>
        <translation>Names</translation>
    </message>
    <message>
        <source>除外</source>
        <comment>the filter&apos;s field</comment>
        <translation>Exclude</translation>
    </message>
    <message>
        <source>深さの上限には 0 から 2147483647 までの整数を入力してください (0 = 無制限)。</source>
        <translation>Enter a whole number from 0 to 2147483647 as the maximum depth (0 = no limit).</translation>
    </message>
    <message>
        <source>絞り込み</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>絞り込み: %1</source>
        <translation>Filter: %1</translation>
    </message>
    <message>
        <source>種類: ファイルのみ</source>
        <translation>Kind: files only</translation>
    </message>
    <message>
        <source>種類: フォルダーのみ</source>
        <translation>Kind: folders only</translation>
    </message>
    <message>
        <source>除外: %1</source>
        <translation>Excluded: %1</translation>
    </message>
    <message>
        <source>深さの上限: %1</source>
        <translation>Max depth: %1</translation>
    </message>
    <message>
        <source>読めないフォルダー: %1 — %2</source>
        <translation>Unreadable folders: %1 — %2</translation>
    </message>
    <message>
        <source>｢%1｣ が見つかりません。</source>
        <translation>Cannot find &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Readme.txt</source>
        <comment>the file name of the user&apos;s guide in this language</comment>
        <translation>Readme.en.txt</translation>
    </message>
    <message>
        <source>フルパスの取得(サブフォルダ含む)</source>
        <translation>Get Full Paths (Subfolders Included)</translation>
    </message>
    <message numerus="yes">
        <source>一覧を作成中: %1 件</source>
        <translation>
            <numerusform>Listing: %1 path</numerusform>
            <numerusform>Listing: %1 paths</numerusform>
        </translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*</source>
        <translation>Text files (*.txt)|*.txt|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>テキストファイル (*.txt)|*.txt</source>
        <translation>Text files (*.txt)|*.txt</translation>
    </message>
    <message>
        <source>新規(&amp;N)</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>新規</source>
        <translation>New</translation>
    </message>
    <message>
        <source>開く(&amp;O)...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>別名で保存(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>別名で保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>切り取り</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>貼り付け</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>切り取り(&amp;T)</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>コピー(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>貼り付け(&amp;P)</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>削除(&amp;L)</source>
        <translation>De&amp;lete</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>検索(&amp;F)...</source>
        <translation>&amp;Find...</translation>
    </message>
    <message>
        <source>検索</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>次を検索(&amp;N)</source>
        <translation>Find &amp;Next</translation>
    </message>
    <message>
        <source>次を検索</source>
        <translation>Find Next</translation>
    </message>
    <message>
        <source>置換(&amp;R)...</source>
        <translation>&amp;Replace...</translation>
    </message>
    <message>
        <source>置換</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>すべて選択(&amp;A)</source>
        <translation>Select &amp;All</translation>
    </message>
    <message>
        <source>すべて選択</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>フルパスの取得(&amp;G)...</source>
        <translation>&amp;Get Full Paths...</translation>
    </message>
    <message>
        <source>絶対パスの取得(&amp;A)</source>
        <translation>&amp;Absolute Paths</translation>
    </message>
    <message>
        <source>絶対パスの取得</source>
        <translation>Get absolute paths</translation>
    </message>
    <message>
        <source>相対パスの取得(&amp;R)</source>
        <translation>&amp;Relative Paths</translation>
    </message>
    <message>
        <source>相対パスの取得</source>
        <translation>Get paths relative to the folder</translation>
    </message>
    <message>
        <source>昇順に並べ替え(&amp;S)</source>
        <translation>&amp;Sort Ascending</translation>
    </message>
    <message>
        <source>昇順に並べ替え</source>
        <translation>Sort the lines in ascending order</translation>
    </message>
    <message>
        <source>絞り込み(&amp;F)...</source>
        <translation>&amp;Filter...</translation>
    </message>
    <message>
        <source>ユーザーズガイド(&amp;G)</source>
        <translation>User&apos;s &amp;Guide</translation>
    </message>
    <message>
        <source>ユーザーズガイド</source>
        <translation>User&apos;s Guide</translation>
    </message>
    <message>
        <source>インフォメーション(&amp;I)...</source>
        <translation>&amp;Information...</translation>
    </message>
    <message>
        <source>インフォメーション</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>編集</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>補助(&amp;O)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>補助</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>全コピー(&amp;C)</source>
        <translation>&amp;Copy All</translation>
    </message>
    <message>
        <source>クリップボードにコピー</source>
        <translation>Copy to the clipboard</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>一覧の作成を中止 (Esc)</source>
        <translation>Stop listing (Esc)</translation>
    </message>
    <message>
        <source>%1には 1000、10k、2mi のような大きさを入力してください (単位 b、k、m、g、t、ki、mi、gi、ti)。</source>
        <translation>Enter a size such as 1000, 10k or 2mi for %1 (units b, k, m, g, t, ki, mi, gi, ti).</translation>
    </message>
    <message>
        <source>%1には 2d、12h のような長さか、YYYY-MM-DD [HH:MM:SS] の日時を入力してください。</source>
        <translation>Enter a span such as 2d or 12h, or a date YYYY-MM-DD [HH:MM:SS], for %1.</translation>
    </message>
    <message>
        <source>サイズの下限</source>
        <translation>the smallest size</translation>
    </message>
    <message>
        <source>サイズの上限</source>
        <translation>the largest size</translation>
    </message>
    <message>
        <source>更新日時の始まり</source>
        <translation>the earliest modification time</translation>
    </message>
    <message>
        <source>更新日時の終わり</source>
        <translation>the latest modification time</translation>
    </message>
    <message>
        <source>サイズ: %1 バイト以上</source>
        <translation>Size: %1 bytes or more</translation>
    </message>
    <message>
        <source>サイズ: %1 バイト以下</source>
        <translation>Size: %1 bytes or less</translation>
    </message>
    <message>
        <source>更新日時: %1 から</source>
        <translation>Modified: from %1</translation>
    </message>
    <message>
        <source>更新日時: %1 まで</source>
        <translation>Modified: until %1</translation>
    </message>
    <message>
        <source>並べ替えの方法(&amp;M)...</source>
        <translation>Sort &amp;By...</translation>
    </message>
    <message>
        <source>並べ替えの方法</source>
        <translation>Sort the lines by name, natural order, size or time</translation>
    </message>
    <message>
        <source>自然順</source>
        <comment>sort key</comment>
        <translation>natural order</translation>
    </message>
    <message>
        <source>サイズ</source>
        <comment>sort key</comment>
        <translation>size</translation>
    </message>
    <message>
        <source>更新日時</source>
        <comment>sort key</comment>
        <translation>modification time</translation>
    </message>
    <message>
        <source>名前</source>
        <comment>sort key</comment>
        <translation>name</translation>
    </message>
    <message>
        <source>並べ替え: %1の降順 — %2 行</source>
        <translation>Sorted by %1, descending — %2 lines</translation>
    </message>
    <message>
        <source>並べ替え: %1の昇順 — %2 行</source>
        <translation>Sorted by %1, ascending — %2 lines</translation>
    </message>
    <message>
        <source> (パスでない %1 行は最後)</source>
        <translation> (%1 lines that are not paths last)</translation>
    </message>
</context>
<context>
    <name>PlainTextEditor</name>
    <message>
        <source>RichEdit での行の挿入エラー</source>
        <translation>Error inserting a line into the editor</translation>
    </message>
</context>
<context>
    <name>SortDialog</name>
    <message>
        <source>並べ替えの方法</source>
        <translation>Sort By</translation>
    </message>
    <message>
        <source>キー(&amp;K):</source>
        <translation>&amp;Key:</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>自然順</source>
        <translation>Natural order</translation>
    </message>
    <message>
        <source>サイズ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>更新日時</source>
        <translation>Modification time</translation>
    </message>
    <message>
        <source>降順(&amp;D)</source>
        <translation>&amp;Descending</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
